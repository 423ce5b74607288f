// What the two systems' halves of the output files share: the record of a
// file being replaced, and the calls that each system makes its own way
// (system/posix/output_files.cpp, system/windows/output_files.cpp) for the
// replacements of system/output_files.cpp. For the output files alone.
#pragma once

#include <signal.h>

#include <cstddef>
#include <string>

namespace rose {

// Names as the system's calls take them: bytes, or UTF-16 on Windows.
#ifdef _WIN32
using SystemChar = wchar_t;
#else
using SystemChar = char;
#endif
inline constexpr std::size_t kLongestSystemName = 4096;

// A file being replaced. The temporary file's name is read by the handlers
// of the endings, so it is held in place, written before there is set. A
// file written in place has no temporary file by name: its content is
// gathered in an unnamed file of the program's own (fd), and the file
// itself is held open (in_place) to be written once that is complete.
struct Replacement {
  SystemChar temporary_name[kLongestSystemName + 1];
  SystemChar target_name[kLongestSystemName + 1];
  int fd;
  int in_place;  // the file's own fd, or -1: replaced by renaming
  volatile sig_atomic_t there;
};

// The system's error numbers for a third replacement at a time, for a name
// too long to replace, and for a commit of an fd that is no replacement's.
extern const int kTooManyReplacements;
extern const int kReplacementNameTooLong;
extern const int kBadReplacement;

// Puts the system's names of target and of its temporary file beside it,
// ".<name>.roseplot-XXXXXX", into replacement; false when one is too long.
bool NameReplacement(const std::string& target, Replacement& replacement);
// Whether target can only be written in place, never replaced by renaming
// (a descriptor's file, /dev/fd/3).
bool OnlyInPlace(const std::string& target);
// Creates the temporary file of replacement, its name's last six
// characters made unique: its fd, or -error. The endings are held.
int CreateTemporary(Replacement& replacement);
// Removes the temporary file by its name; safe in the endings' handlers.
void RemoveTemporaryFile(const Replacement& replacement);
// Gives the temporary file fd what the file at target has (its
// permissions, owner and group), or what a new file gets.
void TakeOverPermissions(int fd, const char* target);
// An unnamed file for content that is not yet complete: its fd, or -error.
int OpenUnnamed();
// Writes the whole of from (read from its start) into to, over what it
// had, and makes it durable: 0, or the error. The endings are held
// meanwhile, so that none leaves the file half-written.
int CopyInto(int from, int to);
// Puts the complete temporary file fd in its target's place, durably, and
// closes fd: 0, or the error. Its there is cleared once it has taken the
// place.
int PutInPlace(Replacement& replacement, int fd);

}  // namespace rose
