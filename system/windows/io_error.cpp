// The run-time error numbers of failed input and output on Windows, from the
// system's error codes (GetLastError). DOS gave its programs the same
// numbers for the same failures: the codes up to 18 are taken as they are,
// the device faults 19 to 31 are 150 plus their offset from 19, as the
// run-time error numbers of DOS's critical errors are.
#include "system/io_error.h"

#include <windows.h>

#include <string>

#include "system/run_error.h"

namespace rose {

namespace {

// ERROR_DISK_QUOTA_EXCEEDED, which mingw-w64's headers do not name.
constexpr DWORD kErrorDiskQuotaExceeded = 1295;

}  // namespace

int IoErrorNumber(int err) {
  switch (static_cast<DWORD>(err)) {
    case ERROR_FILE_NOT_FOUND:  // 2; a device name with no device (a port)
      return 2;
    case ERROR_PATH_NOT_FOUND:        // 3
    case ERROR_INVALID_NAME:          // 123: a name no file can have ("a<b", "x:")
    case ERROR_BAD_PATHNAME:          // 161
    case ERROR_FILENAME_EXCED_RANGE:  // 206
    case ERROR_BAD_NETPATH:           // 53
    case ERROR_BAD_NET_NAME:          // 67
    case ERROR_DIRECTORY:             // 267
      return kPathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES:  // 4
      return kTooManyOpenFiles;
    case ERROR_ACCESS_DENIED:          // 5: a read-only file, a folder
    case ERROR_SHARING_VIOLATION:      // 32: a file another program holds
    case ERROR_LOCK_VIOLATION:         // 33
    case ERROR_NETWORK_ACCESS_DENIED:  // 65
      return kAccessDenied;
    case ERROR_INVALID_HANDLE:  // 6
      return 6;
    case ERROR_INVALID_DRIVE:  // 15: a drive letter with no drive
      return 15;
    case ERROR_CURRENT_DIRECTORY:  // 16
      return 16;
    case ERROR_NOT_ENOUGH_MEMORY:  // 8
    case ERROR_OUTOFMEMORY:        // 14
      return 8;
    case ERROR_WRITE_PROTECT:  // 19
      return kDiskWriteProtected;
    case ERROR_BAD_UNIT:  // 20
      return 151;
    case ERROR_NOT_READY:             // 21
    case ERROR_DEVICE_NOT_CONNECTED:  // 1167
    case ERROR_SEM_TIMEOUT:           // 121: a port that does not take the bytes
      return kDriveNotReady;
    case ERROR_BAD_COMMAND:  // 22
      return 153;
    case ERROR_CRC:  // 23
      return 154;
    case ERROR_BAD_LENGTH:  // 24
      return 155;
    case ERROR_SEEK:  // 25
      return 156;
    case ERROR_NOT_DOS_DISK:  // 26
      return 157;
    case ERROR_SECTOR_NOT_FOUND:  // 27
      return 158;
    case ERROR_OUT_OF_PAPER:  // 28
      return kPrinterOutOfPaper;
    case ERROR_WRITE_FAULT:  // 29
    case ERROR_BROKEN_PIPE:  // 109: a pipe whose reader has gone
    case ERROR_NO_DATA:      // 232: the same, as WriteFile says it
    case ERROR_IO_DEVICE:    // 1117
      return kDeviceWriteFault;
    case ERROR_READ_FAULT:  // 30
      return 161;
    case ERROR_GEN_FAILURE:  // 31
      return kGeneralFailure;
    case ERROR_HANDLE_DISK_FULL:  // 39
    case ERROR_DISK_FULL:         // 112
    case ERROR_FILE_TOO_LARGE:    // 223
    case kErrorDiskQuotaExceeded:
      return kDiskWriteError;
    default:
      return kGeneralFailure;
  }
}

// A printer out of paper says so itself (ERROR_OUT_OF_PAPER).
int PrinterErrorNumber(int err) { return IoErrorNumber(err); }

// In the language of the user's system, as its own programs say it.
std::string IoErrorText(int err) {
  char* text = nullptr;
  const DWORD size = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(err), 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string words = size > 0 && text != nullptr ? std::string(text, size) : std::string();
  if (text != nullptr) ::LocalFree(text);
  while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' ' ||
                            words.back() == '.')) {
    words.pop_back();
  }
  if (words.empty()) words = "system error " + std::to_string(err);
  return words;
}

}  // namespace rose
