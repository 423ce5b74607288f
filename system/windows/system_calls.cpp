// The system calls through which the program's bytes leave it, on Windows:
// the fds are the C run-time's, each the handle of a file, a device, a pipe
// or the console, and the bytes go to that handle with WriteFile, never
// through the run-time's text mode (no line end is translated, no byte
// added). A failure's error number is the system's (GetLastError), as
// IoErrorNumber takes it; Write leaves it in errno as write(2) leaves its
// own, so that a test's stand-in works the same on both systems.
#include "system/system_calls.h"

#include <io.h>
#include <windows.h>

#include <cerrno>

namespace rose {

namespace sys {

namespace {

WriteFunction write_function = nullptr;

// The largest part of one WriteFile: its count is 32 bits.
constexpr std::size_t kLargestPart = 1u << 30;

ssize_t HandleWrite(int fd, const void* data, std::size_t size) {
  const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
    errno = ERROR_INVALID_HANDLE;
    return -1;
  }
  DWORD written = 0;
  const DWORD part = static_cast<DWORD>(size < kLargestPart ? size : kLargestPart);
  if (!::WriteFile(handle, data, part, &written, nullptr)) {
    errno = static_cast<int>(::GetLastError());
    return -1;
  }
  return static_cast<ssize_t>(written);
}

// The one write loop: short writes taken up. The handles are never
// overlapped and never interrupted, so a failure is one.
int WriteAllWith(WriteFunction write, int fd, const void* data, std::size_t size,
                 std::size_t* written = nullptr) {
  const char* bytes = static_cast<const char*>(data);
  if (written != nullptr) *written = 0;
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n < 0) return errno != 0 ? errno : static_cast<int>(ERROR_GEN_FAILURE);
    if (n == 0) return ERROR_DISK_FULL;
    bytes += n;
    size -= static_cast<std::size_t>(n);
    if (written != nullptr) *written += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

ssize_t Write(int fd, const void* data, std::size_t size) {
  return write_function != nullptr ? write_function(fd, data, size) : HandleWrite(fd, data, size);
}

void SetWrite(WriteFunction f) { write_function = f; }

int WriteAll(int fd, const void* data, std::size_t size) {
  return WriteAllWith(Write, fd, data, size);
}

int WriteAll(int fd, const void* data, std::size_t size, std::size_t& written) {
  return WriteAllWith(Write, fd, data, size, &written);
}

int RawWriteAll(int fd, const void* data, std::size_t size) {
  return WriteAllWith(HandleWrite, fd, data, size);
}

void RawWriteMessage(int fd, const char* text, std::size_t size) {
  if (RawWriteAll(fd, text, size) != 0 && fd != 2) RawWriteAll(2, text, size);
}

}  // namespace sys

}  // namespace rose
