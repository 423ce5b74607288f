#include "tests/support/virtual_display.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "tests/support/xvfb.h"

namespace rose {

VirtualDisplay::VirtualDisplay() {
  name_ = StartXvfb("1600x1200x24", server_);
  if (!name_.empty()) screen_ = std::make_unique<X11Screen>(name_);
}

VirtualDisplay::~VirtualDisplay() { Kill(SIGTERM); }

void VirtualDisplay::Kill(int signal_number) {
  Thaw();  // the screen's connection says goodbye to it
  screen_.reset();
  if (server_ > 0) {
    ::kill(server_, signal_number);
    ::waitpid(server_, nullptr, 0);
  }
  server_ = -1;
}

void VirtualDisplay::Freeze() {
  if (server_ <= 0 || frozen_ || ::kill(server_, SIGSTOP) != 0) return;
  frozen_ = true;
  int status = 0;
  ::waitpid(server_, &status, WUNTRACED);  // until it has stopped
}

void VirtualDisplay::Thaw() {
  if (frozen_) ::kill(server_, SIGCONT);
  frozen_ = false;
}

}  // namespace rose
