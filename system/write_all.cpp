// The write seam and the one write loop, the same on every system; the
// system's own calls are system_write.h's.
#include <cstddef>

#include "system/private/system_write.h"
#include "system/system_calls.h"

namespace rose {

namespace sys {

namespace {

constexpr int kStandardError = 2;

WriteFunction write_function = nullptr;

// The one write loop: short writes and the failures that want the write
// tried again (WriteFailure) taken up.
int WriteAllWith(WriteFunction write, int fd, const void* data, std::size_t size,
                 std::size_t* written = nullptr) {
  const char* bytes = static_cast<const char*>(data);
  if (written != nullptr) *written = 0;
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n < 0) {
      if (const int err = detail::WriteFailure(fd); err != 0) return err;
      continue;
    }
    if (n == 0) return detail::kNothingStored;
    bytes += n;
    size -= static_cast<std::size_t>(n);
    if (written != nullptr) *written += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

ssize_t Write(int fd, const void* data, std::size_t size) {
  return write_function != nullptr ? write_function(fd, data, size)
                                   : detail::SystemWrite(fd, data, size);
}

void SetWrite(WriteFunction f) { write_function = f; }

int WriteAll(int fd, const void* data, std::size_t size) {
  return WriteAllWith(Write, fd, data, size);
}

int WriteAll(int fd, const void* data, std::size_t size, std::size_t& written) {
  return WriteAllWith(Write, fd, data, size, &written);
}

int RawWriteAll(int fd, const void* data, std::size_t size) {
  return WriteAllWith(detail::SystemWrite, fd, data, size);
}

void RawWriteMessage(int fd, const char* text, std::size_t size) {
  if (RawWriteAll(fd, text, size) != 0 && fd != kStandardError) {
    RawWriteAll(kStandardError, text, size);
  }
}

}  // namespace sys

}  // namespace rose
