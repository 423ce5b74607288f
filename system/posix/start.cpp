#include "system/start.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

#include "system/fpu_traps.h"

namespace rose {

namespace {

// Opens /dev/null on fd unless fd is open. Read-only even for the output
// channels, so that writes to a channel that was closed still fail.
void EnsureOpen(int fd) {
  if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) return;
  int opened = ::open("/dev/null", O_RDONLY);
  if (opened >= 0 && opened != fd) {
    ::dup2(opened, fd);
    ::close(opened);
  }
}

}  // namespace

void PrepareStandardChannels() {}

void StartSystem() {
  // Standard input, output and error are open before any library opens a
  // file: no connection of the window library can take the place of one.
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) EnsureOpen(fd);
  ::signal(SIGPIPE, SIG_IGN);
  // A plot file beyond the file size limit is a write that fails (EFBIG,
  // run-time error 101), not a signal that ends the program unannounced.
  ::signal(SIGXFSZ, SIG_IGN);
  InstallFloatingPointStop();
}

}  // namespace rose
