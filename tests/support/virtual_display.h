// A virtual X display (Xvfb) of a test's own, on a free display number.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "tests/support/x11_window.h"

namespace rose {

class VirtualDisplay {
 public:
  // Starts Xvfb (1600 x 1200, 24 bits) and connects to it.
  VirtualDisplay();
  // Disconnects and ends that Xvfb.
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // False when Xvfb could not be started or reached.
  bool Running() const { return screen_ != nullptr && screen_->Connected(); }
  // The display's name, ":N", for DISPLAY.
  const std::string& Name() const { return name_; }
  X11Screen& Screen() { return *screen_; }
  // Ends the server with the signal (SIGTERM: it ends, SIGKILL: it
  // crashes) and waits for it.
  void Kill(int signal_number);
  // Stops the server (SIGSTOP) and lets it go on (SIGCONT): stopped, it
  // keeps every connection and answers nothing, a new one neither. Nothing
  // may ask it meanwhile, Screen() included. Ending it lets it go on first.
  void Freeze();
  void Thaw();

 private:
  pid_t server_ = -1;
  bool frozen_ = false;
  std::string name_;
  std::unique_ptr<X11Screen> screen_;
};

}  // namespace rose
