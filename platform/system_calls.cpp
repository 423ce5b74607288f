#include "platform/system_calls.h"

#include <unistd.h>

#include <cerrno>

namespace sys {

namespace {
WriteFunction write_function = nullptr;
}  // namespace

ssize_t Write(int fd, const void* data, std::size_t size) {
  return write_function != nullptr ? write_function(fd, data, size) : ::write(fd, data, size);
}

void SetWriteForTesting(WriteFunction f) { write_function = f; }

int WriteAll(int fd, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = Write(fd, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return ENOSPC;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace sys
