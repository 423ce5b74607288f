// The output files on Windows. Names are the program's narrow strings, in
// the system's ANSI code page as the command line gives them, and reach the
// system's wide-character calls converted from it. The system takes them
// without regard to case, with '/' or '\' between folders, and a reserved
// device name (NUL, CON, COM1, ...) as its device. There are no symbolic
// links to follow: a name is the file's own name.
#include "system/output_files.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>

#include "system/ending_signals.h"
#include "system/private/replacement_files.h"

namespace rose {

namespace {

std::wstring Wide(const std::string& name) {
  if (name.empty()) return {};
  const int size =
      ::MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), wide.data(), size);
  return wide;
}

// "a\b/c": the folder "a\b/" (empty for a name without one; "x:" for a name
// on a drive's current folder) and "c".
std::size_t LastPartAt(const std::string& path) {
  const std::size_t separator = path.find_last_of("/\\:");
  return separator == std::string::npos ? 0 : separator + 1;
}
std::string FolderOf(const std::string& path) { return path.substr(0, LastPartAt(path)); }
std::string LastPartOf(const std::string& path) { return path.substr(LastPartAt(path)); }

// A name's handle for looking at it: of the file or the folder itself,
// never opened for reading or writing.
HANDLE LookAt(const std::string& path) {
  return ::CreateFileW(Wide(path).c_str(), 0,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// What a name reaches for writing, as on Linux: a file that is there (its
// volume and index), or a name in a folder that is there; known is false
// when neither can be told. A device (NUL, the console, a port) is never a
// file that outputs share.
struct Identity {
  bool known = false;
  bool exists = false;
  bool device = false;
  DWORD volume = 0;
  std::uint64_t index = 0;
  std::wstring name;  // of a file not there yet, in upper case
};

bool Identify(HANDLE handle, Identity& identity) {
  if (::GetFileType(handle) != FILE_TYPE_DISK) {
    identity.device = true;
    return true;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info)) return false;
  identity.volume = info.dwVolumeSerialNumber;
  identity.index = static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
  return true;
}

Identity IdentityOf(const char* path) {
  Identity identity;
  if (path == nullptr) {
    identity.known = Identify(::GetStdHandle(STD_OUTPUT_HANDLE), identity);
    identity.exists = true;
    return identity;
  }
  const std::string name = path;
  HANDLE handle = LookAt(name);
  if (handle != INVALID_HANDLE_VALUE) {
    identity.known = Identify(handle, identity);
    identity.exists = true;
    ::CloseHandle(handle);
    return identity;
  }
  if (::GetLastError() != ERROR_FILE_NOT_FOUND) return identity;
  const std::string folder = FolderOf(name);
  handle = LookAt(folder.empty() ? "." : folder);
  if (handle == INVALID_HANDLE_VALUE) return identity;
  identity.known = Identify(handle, identity) && !identity.device;
  ::CloseHandle(handle);
  identity.name = Wide(LastPartOf(name));
  ::CharUpperBuffW(identity.name.data(), static_cast<DWORD>(identity.name.size()));
  return identity;
}

// A name's last part keeps at most this much in the temporary file's name,
// so that ".<part>.roseplot-XXXXXX" is a name the system takes (255).
constexpr std::size_t kMostKeptOfName = 255 - 17;

// The six characters after ".roseplot-", new for every try.
void PutUniqueSuffix(wchar_t* at, unsigned attempt) {
  static constexpr wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
  std::uint64_t mixed = (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 32) ^
                        ::GetTickCount64() ^
                        (static_cast<std::uint64_t>(attempt) * 0x9E3779B97F4A7C15u);
  for (int i = 0; i < 6; ++i) {
    at[i] = kLetters[mixed % 36];
    mixed /= 36;
  }
}

// Whether name is a read-only file, which is never written: Windows
// refuses it itself, Wine run by root would not. (A folder's read-only mark
// says nothing of that kind; writing a folder fails anyway.)
bool IsReadOnlyFile(const std::wstring& name) {
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
         !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

int FdOf(HANDLE handle, int& err, int flags = _O_WRONLY) {
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
  if (fd < 0) {
    err = ERROR_TOO_MANY_OPEN_FILES;
    ::CloseHandle(handle);
  }
  return fd;
}

}  // namespace

std::string FinalName(const std::string& path, int& err) {
  err = 0;
  return path;
}

bool NameSameFile(const char* a, const char* b) {
  const Identity first = IdentityOf(a);
  const Identity second = IdentityOf(b);
  if (first.device || second.device) return a == nullptr && b == nullptr;
  if (a == nullptr || b == nullptr ? a == b : ::_stricmp(a, b) == 0) return true;
  if (!first.known || !second.known || first.exists != second.exists) return false;
  return first.volume == second.volume && first.index == second.index && first.name == second.name;
}

int OpenOutput(const char* path, bool create) {
  const std::wstring name = Wide(path);
  if (create && IsReadOnlyFile(name)) return -static_cast<int>(ERROR_ACCESS_DENIED);
  // Shared for reading and writing, as a file opened on Linux is: another
  // program may look at it meanwhile.
  const HANDLE handle =
      ::CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    create ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return -static_cast<int>(::GetLastError());
  int err = 0;
  const int fd = FdOf(handle, err);
  return fd >= 0 ? fd : -err;
}

// The lock is of one byte far past any end a file can reach: Windows' locks
// keep others from the bytes they cover, and this one covers none that is
// ever read or written.
int OpenOutputAlone(const char* path) {
  const std::wstring name = Wide(path);
  if (IsReadOnlyFile(name)) return -static_cast<int>(ERROR_ACCESS_DENIED);
  // OPEN_ALWAYS: a file that is there is not emptied yet.
  const HANDLE handle =
      ::CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return -static_cast<int>(::GetLastError());
  if (::GetFileType(handle) == FILE_TYPE_DISK) {
    OVERLAPPED far_byte{};
    far_byte.Offset = 0xFFFFFFFE;
    far_byte.OffsetHigh = 0x7FFFFFFF;
    if (!::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                      &far_byte) &&
        ::GetLastError() == ERROR_LOCK_VIOLATION) {
      ::CloseHandle(handle);
      return -static_cast<int>(ERROR_LOCK_VIOLATION);
    }
    if (!::SetEndOfFile(handle)) {
      const int err = static_cast<int>(::GetLastError());
      ::CloseHandle(handle);
      return -err;
    }
  }
  int err = 0;
  const int fd = FdOf(handle, err);
  return fd >= 0 ? fd : -err;
}

const int kOutputHeld = ERROR_LOCK_VIOLATION;

OutputName OutputNameKind(const char* path) {
  const HANDLE handle = LookAt(path);
  if (handle == INVALID_HANDLE_VALUE) {
    return ::GetLastError() == ERROR_FILE_NOT_FOUND ? OutputName::kFree : OutputName::kOther;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool file = ::GetFileType(handle) == FILE_TYPE_DISK &&
                    ::GetFileInformationByHandle(handle, &info) &&
                    !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  ::CloseHandle(handle);
  return file ? OutputName::kFile : OutputName::kOther;
}

int FileWriteError(const char* path) {
  const std::wstring name = Wide(path);
  if (IsReadOnlyFile(name)) return ERROR_ACCESS_DENIED;
  const HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return static_cast<int>(::GetLastError());
  ::CloseHandle(handle);
  return 0;
}

bool NoNewFileThere(int err) { return err == ERROR_ACCESS_DENIED; }

int CloseOutput(int fd) {
  const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  // The C run-time's fd goes with its handle.
  if (::_close(fd) != 0) return static_cast<int>(::GetLastError());
  return 0;
}

const int kTooManyReplacements = ERROR_TOO_MANY_OPEN_FILES;
const int kReplacementNameTooLong = ERROR_FILENAME_EXCED_RANGE;
const int kBadReplacement = ERROR_INVALID_HANDLE;

bool NameReplacement(const std::string& target, Replacement& replacement) {
  const std::wstring temporary = Wide(
      FolderOf(target) + "." + LastPartOf(target).substr(0, kMostKeptOfName) + ".roseplot-XXXXXX");
  const std::wstring target_name = Wide(target);
  if (target_name.size() > kLongestSystemName || temporary.size() > kLongestSystemName) {
    return false;
  }
  target_name.copy(replacement.target_name, target_name.size());
  replacement.target_name[target_name.size()] = L'\0';
  temporary.copy(replacement.temporary_name, temporary.size());
  replacement.temporary_name[temporary.size()] = L'\0';
  return true;
}

bool OnlyInPlace(const std::string&) { return false; }

int CreateTemporary(Replacement& replacement) {
  wchar_t* const suffix = replacement.temporary_name + std::wcslen(replacement.temporary_name) - 6;
  HANDLE handle = INVALID_HANDLE_VALUE;
  DWORD err = 0;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    PutUniqueSuffix(suffix, attempt);
    // DELETE and FILE_SHARE_DELETE: the ending handler may remove it while
    // it is open.
    handle = ::CreateFileW(replacement.temporary_name, GENERIC_WRITE | DELETE,
                           FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) break;
    err = ::GetLastError();
    if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) break;
  }
  if (handle == INVALID_HANDLE_VALUE) return -static_cast<int>(err);
  int fd_err = 0;
  const int fd = FdOf(handle, fd_err);
  if (fd < 0) {
    ::DeleteFileW(replacement.temporary_name);
    return -fd_err;
  }
  return fd;
}

// The temporary file may still be open (a run that ends while writing it):
// it was opened for deletion, and goes when its handle does, with the
// process.
void RemoveTemporaryFile(const Replacement& replacement) {
  ::DeleteFileW(replacement.temporary_name);
}

// A new file takes the folder's permissions: there is nothing to give it.
void TakeOverPermissions(int, const char*) {}

// A file of the temporary folder, removed by the system once closed.
int OpenUnnamed() {
  wchar_t folder[MAX_PATH + 1];
  wchar_t name[MAX_PATH + 1];
  if (::GetTempPathW(MAX_PATH + 1, folder) == 0 ||
      ::GetTempFileNameW(folder, L"rp", 0, name) == 0) {
    return -static_cast<int>(::GetLastError());
  }
  const HANDLE handle =
      ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const int err = static_cast<int>(::GetLastError());
    ::DeleteFileW(name);
    return -err;
  }
  int err = 0;
  const int fd = FdOf(handle, err, _O_RDWR);
  return fd >= 0 ? fd : -err;
}

int CopyInto(int from, int to) {
  EndingSignalsHeld held;
  const HANDLE source = reinterpret_cast<HANDLE>(::_get_osfhandle(from));
  const HANDLE target = reinterpret_cast<HANDLE>(::_get_osfhandle(to));
  LARGE_INTEGER start{};
  if (!::SetFilePointerEx(source, start, nullptr, FILE_BEGIN) ||
      !::SetFilePointerEx(target, start, nullptr, FILE_BEGIN) || !::SetEndOfFile(target)) {
    return static_cast<int>(::GetLastError());
  }
  char buffer[1 << 16];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(source, buffer, sizeof buffer, &got, nullptr)) {
      return static_cast<int>(::GetLastError());
    }
    if (got == 0) break;
    DWORD put = 0;
    if (!::WriteFile(target, buffer, got, &put, nullptr)) return static_cast<int>(::GetLastError());
    if (put != got) return ERROR_DISK_FULL;
  }
  return ::FlushFileBuffers(target) ? 0 : static_cast<int>(::GetLastError());
}

// On the disk before it takes the file's place; the move is written
// through.
int PutInPlace(Replacement& replacement, int fd) {
  int err = 0;
  if (!::FlushFileBuffers(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)))) {
    err = static_cast<int>(::GetLastError());
  }
  if (const int closed = CloseOutput(fd); err == 0) err = closed;
  if (err != 0) return err;
  EndingSignalsHeld held;
  if (!::MoveFileExW(replacement.temporary_name, replacement.target_name,
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return static_cast<int>(::GetLastError());
  }
  replacement.there = 0;
  return 0;
}

}  // namespace rose
