// The system's own write calls on Windows (see system/private/system_write.h): the
// fds are the C run-time's, each the handle of a file, a device, a pipe or
// the console, and the bytes go to that handle with WriteFile, never
// through the run-time's text mode (no line end is translated, no byte
// added). A failure's error number is the system's (GetLastError), as
// IoErrorNumber takes it; the write leaves it in errno as write(2) leaves
// its own, so that a test's stand-in works the same on both systems.
#include <io.h>
#include <windows.h>

#include <cerrno>

#include "system/private/system_write.h"

namespace rose::sys::detail {

namespace {

// The largest part of one WriteFile: its count is 32 bits.
constexpr std::size_t kLargestPart = 1u << 30;

}  // namespace

ssize_t SystemWrite(int fd, const void* data, std::size_t size) {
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

// The handles are never overlapped and never interrupted, so a failure is
// one.
int WriteFailure(int /*fd*/) { return errno != 0 ? errno : static_cast<int>(ERROR_GEN_FAILURE); }

const int kNothingStored = ERROR_DISK_FULL;

}  // namespace rose::sys::detail
