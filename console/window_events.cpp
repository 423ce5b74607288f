#include "console/window_events.h"

#include <time.h>

namespace rose {

namespace {

// No window: nothing to take, and a wait only lets the time pass.
class NoWindow final : public WindowEvents {
 public:
  void PumpEvents() override {}
  void WaitEvents(int timeout_ms) override {
    if (timeout_ms <= 0) return;
    timespec pause{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
    ::nanosleep(&pause, nullptr);
  }
  int EventDescriptor() const override { return -1; }
};

NoWindow no_window;
WindowEvents* window_events = &no_window;

}  // namespace

void SetWindowEvents(WindowEvents* window) {
  window_events = window != nullptr ? window : &no_window;
}

namespace console_detail {

WindowEvents& ActiveWindow() { return *window_events; }

}  // namespace console_detail

}  // namespace rose
