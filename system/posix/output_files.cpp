#include "system/output_files.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/vfs.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "system/ending_signals.h"
#include "system/private/replacement_files.h"

namespace rose {

namespace {

// "a/b/c": the folder "a/b/" (empty for a name without one) and "c".
std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }
std::string LastPartOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// What a name reaches for writing: a file that is there, or a name in a
// folder that is there; known is false when neither can be told.
struct Identity {
  bool known = false;
  bool exists = false;
  bool null_device = false;
  dev_t device = 0;  // of the file, or of the folder of a file not there yet
  ino_t inode = 0;
  std::string name;  // of a file not there yet
};

bool IsNullDevice(const struct stat& st) {
  struct stat null {};
  return S_ISCHR(st.st_mode) && ::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) &&
         st.st_rdev == null.st_rdev;
}

Identity IdentityOf(const char* path) {
  Identity identity;
  struct stat st {};
  if (path == nullptr) {
    if (::fstat(STDOUT_FILENO, &st) != 0) return identity;
  } else {
    int err = 0;
    const std::string name = FinalName(path, err);
    if (err != 0) return identity;
    if (::stat(name.c_str(), &st) != 0) {
      if (errno != ENOENT) return identity;
      const std::string folder = FolderOf(name);
      if (::stat(folder.empty() ? "." : folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return identity;
      }
      identity.known = true;
      identity.device = st.st_dev;
      identity.inode = st.st_ino;
      identity.name = LastPartOf(name);
      return identity;
    }
  }
  identity.known = true;
  identity.exists = true;
  identity.null_device = IsNullDevice(st);
  identity.device = st.st_dev;
  identity.inode = st.st_ino;
  return identity;
}

// Whether folder (empty: the current one) is in the kernel's process files,
// where a descriptor's link (/dev/stdout and /dev/fd/N lead there, as does
// the shell's >(command)) names no file of a folder: it is opened as it is.
bool InProcessFiles(const std::string& folder) {
#ifdef __linux__
  struct statfs fs {};
  return ::statfs(folder.empty() ? "." : folder.c_str(), &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
#else
  (void)folder;
  return false;
#endif
}

// Whether the link (its lstat) in folder may be followed as the kernel
// follows links: in a sticky folder that everyone may write (/tmp), only a
// link of the user's own or of the folder's owner. Another user's link
// there could point anywhere the user may write.
bool MayFollow(const struct stat& link, const std::string& folder) {
  struct stat there {};
  if (::stat(folder.empty() ? "." : folder.c_str(), &there) != 0) return true;
  const bool shared = (there.st_mode & S_ISVTX) != 0 && (there.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == ::geteuid() || link.st_uid == there.st_uid;
}

// A name's last part keeps at most this much in the temporary file's name,
// so that ".<part>.roseplot-XXXXXX" is a name the system takes.
constexpr std::size_t kMostKeptOfName = NAME_MAX - 17;

// Makes a rename in the folder of path durable. A folder that cannot be
// synced (some file systems refuse it) has the file in place all the same.
void SyncFolderOf(const std::string& path) {
  const std::string folder = FolderOf(path);
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// OpenOutput's opening, with flags beside its own.
int OpenWithFlags(const char* path, int flags) {
  const int fd = ::open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | flags, 0666);
  if (fd < 0) return -errno;
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// The file at fd, opened for OpenOutputAlone, locked and emptied: fd, or
// -errno with fd closed. A file system without locks (ENOLCK, EINVAL) has
// the file written unlocked.
int EmptiedAlone(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return fd;
  // With LOCK_NB the call never waits, and no signal interrupts it.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    ::close(fd);
    return -EWOULDBLOCK;
  }
  if (::ftruncate(fd, 0) != 0) {
    const int err = errno;
    ::close(fd);
    return -err;
  }
  return fd;
}

}  // namespace

std::string FinalName(const std::string& path, int& err) {
  err = 0;
#ifdef __EMSCRIPTEN__
  // The page's core has no file system and no links: it leaves the
  // following out.
  return path;
#endif
  std::string name = path;
  // As many links as the system follows in one name.
  for (int links = 0; links < 40; ++links) {
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return name;
    const std::string folder = FolderOf(name);
    if (InProcessFiles(folder)) return name;
    if (!MayFollow(st, folder)) {
      err = EACCES;
      return name;
    }
    char target[PATH_MAX];
    const ssize_t size = ::readlink(name.c_str(), target, sizeof target);
    if (size <= 0 || static_cast<std::size_t>(size) == sizeof target) return name;
    const std::string to(target, static_cast<std::size_t>(size));
    name = to.front() == '/' ? to : folder + to;
  }
  return name;
}

bool NameSameFile(const char* a, const char* b) {
  const Identity first = IdentityOf(a);
  const Identity second = IdentityOf(b);
  if (first.null_device || second.null_device) return false;
  if (a == nullptr || b == nullptr ? a == b : std::strcmp(a, b) == 0) return true;
  if (!first.known || !second.known || first.exists != second.exists) return false;
  return first.device == second.device && first.inode == second.inode && first.name == second.name;
}

int OpenOutput(const char* path, bool create) {
  return OpenWithFlags(path, create ? O_CREAT | O_TRUNC : 0);
}

int OpenOutputAlone(const char* path) {
  // O_CREAT without O_TRUNC: the file is emptied once it is locked.
  const int fd = OpenWithFlags(path, O_CREAT);
  return fd < 0 ? fd : EmptiedAlone(fd);
}

const int kOutputHeld = EWOULDBLOCK;

OutputName OutputNameKind(const char* path) {
  struct stat st {};
  if (::stat(path, &st) == 0) return S_ISREG(st.st_mode) ? OutputName::kFile : OutputName::kOther;
  return errno == ENOENT ? OutputName::kFree : OutputName::kOther;
}

int FileWriteError(const char* path) {
  return ::faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

bool NoNewFileThere(int err) { return err == EACCES || err == EPERM; }

int CloseOutput(int fd) { return ::close(fd) == 0 ? 0 : errno; }

const int kTooManyReplacements = EMFILE;
const int kReplacementNameTooLong = ENAMETOOLONG;
const int kBadReplacement = EBADF;

bool NameReplacement(const std::string& target, Replacement& replacement) {
  const std::string temporary =
      FolderOf(target) + "." + LastPartOf(target).substr(0, kMostKeptOfName) + ".roseplot-XXXXXX";
  if (target.size() > kLongestSystemName || temporary.size() > kLongestSystemName) return false;
  target.copy(replacement.target_name, target.size());
  replacement.target_name[target.size()] = '\0';
  temporary.copy(replacement.temporary_name, temporary.size());
  replacement.temporary_name[temporary.size()] = '\0';
  return true;
}

bool OnlyInPlace(const std::string& target) { return InProcessFiles(FolderOf(target)); }

int CreateTemporary(Replacement& replacement) {
  const int fd = ::mkostemp(replacement.temporary_name, O_CLOEXEC);
  return fd >= 0 ? fd : -errno;
}

void RemoveTemporaryFile(const Replacement& replacement) { ::unlink(replacement.temporary_name); }

// What cannot be set stays as it is, and the file is written all the same:
// an owner that is not the program's user's to give, permissions on a file
// system without them (FAT).
void TakeOverPermissions(int fd, const char* target) {
  struct stat st {};
  if (::stat(target, &st) == 0 && S_ISREG(st.st_mode)) {
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) errno = 0;
    ::fchmod(fd, st.st_mode & 07777);
  } else {
    // The umask is read by setting it; nothing else runs meanwhile.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
}

// In memory where the system has that, else a file of the temporary folder
// whose name goes at once.
int OpenUnnamed() {
#ifdef __linux__
  if (const int memory = ::memfd_create("roseplot-output", MFD_CLOEXEC); memory >= 0) return memory;
  if (errno != ENOSYS) return -errno;
#endif
  const char* folder = std::getenv("TMPDIR");
  std::string name =
      std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/.roseplot-XXXXXX";
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return -errno;
  ::unlink(name.c_str());
  return fd;
}

// The writes are a regular file's, which do not wait long.
int CopyInto(int from, int to) {
  EndingSignalsHeld held;
  if (::ftruncate(to, 0) != 0) return errno;
  char buffer[1 << 16];
  for (off_t at = 0;;) {
    const ssize_t got = ::pread(from, buffer, sizeof buffer, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) break;
    for (ssize_t put = 0; put < got;) {
      const ssize_t n = ::pwrite(to, buffer + put, static_cast<std::size_t>(got - put), at + put);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      put += n;
    }
    at += got;
  }
  return ::fsync(to) == 0 ? 0 : errno;
}

// On the disk before it takes the file's place, and its place on the disk
// after: a crash soon after the run finds the old file or the new.
int PutInPlace(Replacement& replacement, int fd) {
  int err = ::fsync(fd) == 0 ? 0 : errno;
  if (err == 0) {
    EndingSignalsHeld held;
    if (::rename(replacement.temporary_name, replacement.target_name) == 0) {
      replacement.there = 0;
    } else {
      err = errno;
    }
  }
  // A file that cannot be renamed over, as a file mounted on its own name
  // (a container's single-file volume), is written in place instead.
  if (err == EBUSY) {
    const int file = OpenOutput(replacement.target_name, false);
    err = file < 0 ? -file : CopyInto(fd, file);
    if (file >= 0 && ::close(file) != 0 && err == 0) err = errno;
  }
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0) SyncFolderOf(replacement.target_name);
  return err;
}

}  // namespace rose
