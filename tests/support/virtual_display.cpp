#include "tests/support/virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>

VirtualDisplay::VirtualDisplay() {
  int ready[2];
  if (::pipe(ready) != 0) return;
  server_ = ::fork();
  if (server_ == 0) {
    ::close(ready[0]);
    int quiet = ::open("/dev/null", O_RDWR);
    ::dup2(quiet, STDIN_FILENO);
    ::dup2(quiet, STDOUT_FILENO);
    ::dup2(quiet, STDERR_FILENO);
    std::string fd = std::to_string(ready[1]);
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1200x24", "-nolisten",
             "tcp", "-noreset", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(ready[1]);
  // Xvfb writes the number of the display it took once it accepts clients.
  std::string number;
  pollfd fd{ready[0], POLLIN, 0};
  char c = 0;
  while (::poll(&fd, 1, 10000) == 1 && ::read(ready[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(ready[0]);
  if (number.empty()) return;
  name_ = ":" + number;
  screen_ = std::make_unique<X11Screen>(name_);
}

VirtualDisplay::~VirtualDisplay() {
  screen_.reset();
  if (server_ > 0) {
    ::kill(server_, SIGTERM);
    ::waitpid(server_, nullptr, 0);
  }
}
