// The replacements of the output files, as both systems make them; what
// each system does its own way is in its half (system/private/replacement_files.h).
#include "system/output_files.h"

#include "system/ending_signals.h"
#include "system/private/replacement_files.h"
#include "system/run_end.h"

namespace rose {

namespace {

// The replacements under way: two at a time, one for each output file.
constexpr int kMostReplacements = 2;
Replacement replacements[kMostReplacements];

// Safe in the endings' handlers and to run more than once.
void RemoveTemporary(Replacement& replacement) {
  if (!replacement.there) return;
  replacement.there = 0;
  if (replacement.in_place < 0) RemoveTemporaryFile(replacement);
}
void RemoveTemporaries() {
  for (Replacement& replacement : replacements) RemoveTemporary(replacement);
}

}  // namespace

int OpenReplacement(const char* target) {
  Replacement* slot = nullptr;
  for (Replacement& replacement : replacements) {
    if (!replacement.there) slot = &replacement;
  }
  if (slot == nullptr) return -kTooManyReplacements;
  Replacement& replacement = *slot;
  if (!NameReplacement(target, replacement)) return -kReplacementNameTooLong;
  CatchEndingSignals();
  OnEveryEnd(RemoveTemporaries);
  int fd = -1;
  int err = 0;
  if (!OnlyInPlace(target)) {
    EndingSignalsHeld held;
    fd = CreateTemporary(replacement);
    if (fd >= 0) {
      replacement.fd = fd;
      replacement.in_place = -1;
      replacement.there = 1;
    } else {
      err = -fd;
    }
  }
  if (fd < 0) {
    // A file in a folder that takes no new file, or a descriptor's file, is
    // written in place: opened now, so that a file that cannot be written
    // stops the run before anything is drawn, and written only once its
    // content is complete.
    if (OutputNameKind(target) != OutputName::kFile || (err != 0 && !NoNewFileThere(err))) {
      return -err;
    }
    const int file = OpenOutput(target, false);
    if (file < 0) return file;
    fd = OpenUnnamed();
    if (fd < 0) {
      CloseOutput(file);
      return fd;
    }
    replacement.fd = fd;
    replacement.in_place = file;
    replacement.there = 1;
    return fd;
  }
  TakeOverPermissions(fd, target);
  return fd;
}

int CommitReplacement(int fd) {
  Replacement* found = nullptr;
  for (Replacement& replacement : replacements) {
    if (replacement.there && replacement.fd == fd) found = &replacement;
  }
  if (found == nullptr) return kBadReplacement;
  Replacement& replacement = *found;
  if (replacement.in_place >= 0) {
    int err = CopyInto(fd, replacement.in_place);
    if (const int closed = CloseOutput(replacement.in_place); err == 0) err = closed;
    CloseOutput(fd);
    replacement.there = 0;
    return err;
  }
  const int err = PutInPlace(replacement, fd);
  if (replacement.there) RemoveTemporary(replacement);
  return err;
}

}  // namespace rose
