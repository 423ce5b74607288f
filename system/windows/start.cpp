// Start-up of the program on Windows.
#include "system/start.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <initializer_list>

#include "system/fpu_traps.h"

namespace rose {

namespace {

// Opens the null device on fd unless fd has a handle (a program started
// without a console or with a channel closed). Read-only even for the output
// channels, so that writes to a channel that was closed still fail.
void EnsureOpen(int fd) {
  const intptr_t handle = ::_get_osfhandle(fd);
  if (handle != -1 && handle != -2) return;
  const int opened = ::_open("NUL", _O_RDONLY | _O_BINARY);
  if (opened >= 0 && opened != fd) {
    ::_dup2(opened, fd);
    ::_close(opened);
  }
}

}  // namespace

// No byte of the program's is translated: the channels are written with
// WriteFile (system/windows/system_calls.cpp), and what goes through the C
// run-time (the help, the command line's errors) goes in binary mode.
void PrepareStandardChannels() {
  for (int fd : {0, 1, 2}) ::_setmode(fd, _O_BINARY);
}

void StartSystem() {
  for (int fd : {0, 1, 2}) EnsureOpen(fd);
  PrepareStandardChannels();
  // A device that reports a fault (a drive not ready, a printer out of
  // paper) fails the operation at once: Windows asks the user nothing.
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  InstallFloatingPointStop();
}

}  // namespace rose
