#include "system/output_files.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "system/ending_signals.h"
#include "system/run_end.h"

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
    const std::string name = FinalName(path);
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

// The replacements under way, one for each output that is a file (the
// picture, the SVG). The temporary files' names are read by the signal
// handlers, so they are held in place, each written before its there is
// set.
struct Replacement {
  char temporary_name[PATH_MAX + 1];
  char target_name[PATH_MAX + 1];
  int fd;
  volatile sig_atomic_t there;
};
constexpr int kMostReplacements = 2;
Replacement replacements[kMostReplacements];

// A name's last part keeps at most this much in the temporary file's name,
// so that ".<part>.roseplot-XXXXXX" is a name the system takes.
constexpr std::size_t kMostKeptOfName = NAME_MAX - 17;

// Safe in a signal handler and to run more than once.
void RemoveTemporary(Replacement& replacement) {
  if (!replacement.there) return;
  replacement.there = 0;
  ::unlink(replacement.temporary_name);
}
void RemoveTemporaries() {
  for (Replacement& replacement : replacements) RemoveTemporary(replacement);
}

}  // namespace

std::string FinalName(const std::string& path) {
  std::string name = path;
  // As many links as the system follows in one name.
  for (int links = 0; links < 40; ++links) {
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return name;
    char target[PATH_MAX];
    const ssize_t size = ::readlink(name.c_str(), target, sizeof target);
    if (size <= 0 || static_cast<std::size_t>(size) == sizeof target) return name;
    const std::string to(target, static_cast<std::size_t>(size));
    name = to.front() == '/' ? to : FolderOf(name) + to;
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
  const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | (create ? O_CREAT | O_TRUNC : 0);
  const int fd = ::open(path, flags, 0666);
  if (fd < 0) return -errno;
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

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

int OpenReplacement(const char* target) {
  const std::string path = target;
  const std::string temporary =
      FolderOf(path) + "." + LastPartOf(path).substr(0, kMostKeptOfName) + ".roseplot-XXXXXX";
  Replacement* slot = nullptr;
  for (Replacement& replacement : replacements) {
    if (!replacement.there) slot = &replacement;
  }
  if (slot == nullptr) return -EMFILE;
  Replacement& replacement = *slot;
  if (path.size() >= sizeof replacement.target_name ||
      temporary.size() >= sizeof replacement.temporary_name) {
    return -ENAMETOOLONG;
  }
  CatchEndingSignals();
  OnEveryEnd(RemoveTemporaries);
  int fd = -1;
  int err = 0;
  {
    EndingSignalsHeld held;
    temporary.copy(replacement.temporary_name, temporary.size());
    replacement.temporary_name[temporary.size()] = '\0';
    fd = ::mkostemp(replacement.temporary_name, O_CLOEXEC);
    if (fd >= 0) {
      replacement.fd = fd;
      replacement.there = 1;
    } else {
      err = errno;
    }
  }
  if (fd < 0) return -err;
  path.copy(replacement.target_name, path.size());
  replacement.target_name[path.size()] = '\0';
  // What cannot be set stays as it is, and the file is written all the
  // same: an owner that is not the program's user's to give, permissions
  // on a file system without them (FAT).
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
  return fd;
}

int CommitReplacement(int fd) {
  Replacement* found = nullptr;
  for (Replacement& replacement : replacements) {
    if (replacement.there && replacement.fd == fd) found = &replacement;
  }
  if (found == nullptr) return EBADF;
  Replacement& replacement = *found;
  int err = ::close(fd) == 0 ? 0 : errno;
  if (err == 0) {
    EndingSignalsHeld held;
    if (::rename(replacement.temporary_name, replacement.target_name) == 0) {
      replacement.there = 0;
    } else {
      err = errno;
    }
  }
  if (err != 0) RemoveTemporary(replacement);
  return err;
}

}  // namespace rose
