#include "console/keyboard.h"

#include "console/key_queue.h"
#include "console/private/input_keys.h"
#include "console/window_events.h"

namespace rose {

namespace {

// A wait lasts at most this long; the caller waits again as long as it
// needs to.
constexpr int kWaitMs = 100;

}  // namespace

namespace console_detail {

// A web page's standard input brings no keys (page/standard_input.cpp):
// the page's own keys are the page's, which ends the run itself.
bool InputCanBringKeys() { return false; }
bool TakeKeyEvents() { return false; }
bool DropKeyEvents() { return false; }

}  // namespace console_detail

void AwaitInput() {
  if (console_detail::KeyWaiting() || CloseRequested()) return;
  console_detail::ActiveWindow().WaitEvents(kWaitMs);
}

}  // namespace rose
