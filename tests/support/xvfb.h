// Starts a virtual X display (Xvfb) on a free display number. Header-only, so
// that the benchmarks, which are built without the tests, can use it too.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/types.h>
#include <unistd.h>

#include <string>

namespace rose {

// Starts Xvfb with one screen of the given size ("1600x1200x24"), kept alive
// across clients (-noreset), or with resets, as a bare X server does: it
// starts afresh whenever its last client leaves. Returns the display's
// name (":N") once it accepts clients, or an empty name when it did not
// start; server is the Xvfb process, or -1.
inline std::string StartXvfb(const char* screen, pid_t& server, bool resets = false) {
  server = -1;
  int ready[2];
  if (::pipe(ready) != 0) return {};
  server = ::fork();
  if (server == 0) {
    ::close(ready[0]);
    int quiet = ::open("/dev/null", O_RDWR);
    ::dup2(quiet, STDIN_FILENO);
    ::dup2(quiet, STDOUT_FILENO);
    ::dup2(quiet, STDERR_FILENO);
    std::string fd = std::to_string(ready[1]);
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
             resets ? "-reset" : "-noreset", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(ready[1]);
  // Xvfb writes the number of the display it took once it accepts clients.
  std::string number;
  pollfd fd{ready[0], POLLIN, 0};
  char c = 0;
  while (::poll(&fd, 1, 10000) == 1 && ::read(ready[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(ready[0]);
  return number.empty() ? std::string() : ":" + number;
}

}  // namespace rose
