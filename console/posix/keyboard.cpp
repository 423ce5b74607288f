#include "console/keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "console/key_queue.h"
#include "console/private/input_keys.h"
#include "console/standard_input.h"
#include "console/terminal.h"
#include "console/window_events.h"
#include "system/io_error.h"
#include "system/run_error.h"

namespace rose {

namespace {

using console_detail::ActiveWindow;
using console_detail::FillInput;
using console_detail::InputBringsKeys;
using console_detail::InputBytes;
using console_detail::kEscapeWaitMs;
using console_detail::KeyUnfinished;
using console_detail::KeyWaiting;
using console_detail::TakeInput;
using console_detail::TakeKeysFromInput;

// Without a window to watch, a wait lasts at most this long; the caller
// waits again as long as it needs to. With a window, a wait lasts until a
// key, a window event or a signal arrives.
constexpr int kWaitMs = 100;
// With a driver that cannot be watched together with standard input, a wait
// looks at each in turn for this long.
constexpr int kWaitSliceMs = 10;

}  // namespace

namespace console_detail {

bool InputCanBringKeys() { return !InputIsTerminal() || InForeground(); }

// A terminal, a pipe or a file brings bytes, never key events.
bool TakeKeyEvents() { return false; }
bool DropKeyEvents() { return false; }

}  // namespace console_detail

void AwaitInput() {
  if (KeyWaiting() || CloseRequested()) return;
  WindowEvents& driver = ActiveWindow();
  const int window = driver.EventDescriptor();
  if (!InputBringsKeys()) {
    // The window alone can bring a key.
    if (window < 0) {
      driver.WaitEvents(kWaitMs);
      return;
    }
    driver.WaitEvents(0);  // shows the picture, takes the window's events
    if (KeyWaiting() || CloseRequested()) return;
    pollfd fd{window, POLLIN, 0};
    if (::poll(&fd, 1, -1) < 0 && errno != EINTR) RunError(IoErrorNumber(errno));
    return;
  }
  driver.WaitEvents(0);
  if (KeyWaiting() || CloseRequested()) return;
  if (window < 0) {
    TakeInput(kWaitSliceMs);
    return;
  }
  // One wait for both: standard input, and the window's events, which the
  // next look at the keyboard takes. Only an unfinished key bounds it.
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {window, POLLIN, 0}};
  if (::poll(fds, 2, KeyUnfinished() ? kEscapeWaitMs : -1) < 0 && errno != EINTR) {
    RunError(IoErrorNumber(errno));
  }
  if (fds[0].revents != 0) FillInput(0);
  if (!InputBytes().empty()) TakeKeysFromInput();
}

}  // namespace rose
