#include "system/system_calls.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace rose {

namespace sys {

namespace {

WriteFunction write_function = nullptr;

// The one write loop: short writes and EINTR taken up, a full non-blocking
// fd waited for.
int WriteAllWith(WriteFunction write, int fd, const void* data, std::size_t size,
                 std::size_t* written = nullptr) {
  const char* bytes = static_cast<const char*>(data);
  if (written != nullptr) *written = 0;
  while (size > 0) {
    ssize_t n = write(fd, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        // An fd that someone else made non-blocking (a shared standard
        // output): wait until it takes bytes again instead of failing.
        pollfd ready{fd, POLLOUT, 0};
        if (::poll(&ready, 1, -1) < 0 && errno != EINTR) return errno;
        continue;
      }
      return errno;
    }
    if (n == 0) return ENOSPC;
    bytes += n;
    size -= static_cast<std::size_t>(n);
    if (written != nullptr) *written += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

ssize_t Write(int fd, const void* data, std::size_t size) {
  return write_function != nullptr ? write_function(fd, data, size) : ::write(fd, data, size);
}

void SetWrite(WriteFunction f) { write_function = f; }

int WriteAll(int fd, const void* data, std::size_t size) {
  return WriteAllWith(Write, fd, data, size);
}

int WriteAll(int fd, const void* data, std::size_t size, std::size_t& written) {
  return WriteAllWith(Write, fd, data, size, &written);
}

int RawWriteAll(int fd, const void* data, std::size_t size) {
  return WriteAllWith(::write, fd, data, size);
}

void RawWriteMessage(int fd, const char* text, std::size_t size) {
  if (RawWriteAll(fd, text, size) != 0 && fd != STDERR_FILENO) {
    RawWriteAll(STDERR_FILENO, text, size);
  }
}

}  // namespace sys

}  // namespace rose
