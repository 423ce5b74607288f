// The files the program writes its outputs to: the file that a name reaches,
// whether two names reach one file, and a file that is replaced whole.
//
// Errors are the system's error numbers: errno on Linux, the error code
// that GetLastError gives on Windows (system/windows/output_files.cpp),
// both as IoErrorNumber takes them.
#pragma once

#include <string>

namespace rose {

// The name of the file that writing to path reaches: path itself, or, when
// path is a symbolic link, where the link leads (followed link after link),
// also when no file is there yet. A descriptor's link of the kernel's
// process files (/dev/stdout, /dev/fd/3) is not followed: it names no file
// of a folder. Links are followed as the kernel follows them: one in a
// sticky folder that everyone may write (/tmp) only when it is the user's
// own or the folder's owner's; another's is refused, err then EACCES
// (else 0).
std::string FinalName(const std::string& path, int& err);
// Why FinalName refused a name, in the words of the stop's note.
inline constexpr char kRefusedLinkWords[] =
    "another user's link in a folder that everyone may write, not followed";

// Whether writing to a and to b reaches one file: the same name, two names
// of one existing file (its device and inode, symbolic links followed), or
// two names of one file not there yet (the same name in the same folder).
// nullptr is the standard output. The null device takes any number of
// outputs and is never a file they share.
bool NameSameFile(const char* a, const char* b);

// Opens path for writing as every output of the program is opened: never
// waiting at the opening (a FIFO without a reader, a serial line without
// carrier fail at once, ENXIO and the like), never as the controlling
// terminal; its writes then block as usual, so that a slow reader paces
// them. create: a file is created or emptied. Gives the fd, or -errno.
int OpenOutput(const char* path, bool create);
// Opens path for writing as OpenOutput(path, true) does, a file created or
// emptied, but a file is emptied only once this run has it to itself: it is
// first locked for writing, with the advisory lock that every run of the
// program takes on the file it writes so (flock, or on Windows a lock of a
// byte far past any end). While another run holds the lock the file is
// left as it is and the opening fails with kOutputHeld. Only a regular
// file is locked; a device, a FIFO or a pipe is opened as it is. A file
// system that keeps no locks has the file written all the same. The lock
// goes with the fd.
int OpenOutputAlone(const char* path);
// The error of OpenOutputAlone for a file that another run holds
// (EWOULDBLOCK, ERROR_LOCK_VIOLATION).
extern const int kOutputHeld;

// What a name holds for an output: a file, nothing (the name is free), or
// anything else (a device, a FIFO, a folder, a name that cannot be looked
// at).
enum class OutputName { kFile, kFree, kOther };
OutputName OutputNameKind(const char* path);
// The error of writing to the file at path when the program may not write
// it (a read-only file), or 0.
int FileWriteError(const char* path);
// Whether err, from OpenReplacement, says that the folder takes no new file
// (the file may then still be written in place).
bool NoNewFileThere(int err);
// Closes fd, an output's: 0, or the error.
int CloseOutput(int fd);

// A file replaced whole: its new content goes into a temporary file in the
// same folder, named ".<name>.roseplot-XXXXXX", which is renamed over it
// once the content is complete. Until then the file keeps what it had, and
// should the program end before (a run-time error, a signal that ends it),
// the temporary file is removed; only SIGKILL leaves it behind. A file that
// is there keeps its permissions (and its owner and group where the
// program may give them); a new file gets those of any new file
// (0666 without the bits of the umask). The new file is on the disk before
// it takes the old one's place, and so is its name after. Two replacements
// at a time.
//
// A file that cannot be replaced so is written in place, but only once its
// content is complete, which is gathered until then in memory: a file
// there in a folder that takes no new file, a file reached through a
// descriptor's link (/dev/fd/3), and a file that cannot be renamed over
// (one mounted on its own name: EBUSY). A signal or a failed run before
// leaves the file as it was; only a write that fails while the content
// goes in (a full disk) can leave it short.
//
// OpenReplacement opens the temporary file for the file at target (which
// need not exist yet) and gives its fd, or -errno: a folder that takes no
// new file gives -EACCES or -EPERM for a name without a file, a third
// replacement -EMFILE.
int OpenReplacement(const char* target);
// Puts the content written to fd, the temporary file's, in its target's
// place, and closes fd. Gives 0, or the errno of the failure, the temporary
// file then removed.
int CommitReplacement(int fd);

}  // namespace rose
