// The keyboard on Windows (see console/keyboard.h): the console's keys come
// as its key events, those of a pipe, a file or a device as bytes decoded as
// a terminal's; the window's as the thread's messages, which one wait
// watches together with the console.
#include "console/keyboard.h"

#include <windows.h>

#include "console/key_queue.h"
#include "console/private/input_keys.h"
#include "console/standard_input.h"
#include "console/window_events.h"
#include "console/windows/console_input.h"

namespace rose {

namespace {

using console_detail::ActiveWindow;
using console_detail::InputBringsKeys;
using console_detail::InputKind;
using console_detail::kEscapeWaitMs;
using console_detail::KeyUnfinished;
using console_detail::KeyWaiting;
using console_detail::StandardInputKind;
using console_detail::TakeInput;

// Without a window or a standard input to wait on, a wait lasts at most this long;
// the caller waits again as long as it needs to.
constexpr int kWaitMs = 100;

bool IsConsole() { return StandardInputKind() == InputKind::kConsole; }

}  // namespace

namespace console_detail {

bool InputCanBringKeys() { return true; }

bool TakeKeyEvents() {
  if (!IsConsole()) return false;
  TakeConsoleKeys();
  return true;
}

bool DropKeyEvents() {
  if (!IsConsole()) return false;
  DropConsoleInput();
  return true;
}

}  // namespace console_detail

void AwaitInput() {
  if (KeyWaiting() || CloseRequested()) return;
  WindowEvents& driver = ActiveWindow();
  // A window's events are this thread's messages: a descriptor of 0 or more
  // says that there is a window to wait for.
  const bool window = driver.EventDescriptor() >= 0;
  // What standard input can be waited on with: the console, or the event of
  // a pipe's reader; a file or a device has its bytes, or its end, at once.
  HANDLE input = nullptr;
  if (InputBringsKeys()) {
    if (IsConsole()) {
      input = console_detail::InputHandle();
    } else if (StandardInputKind() == InputKind::kPipe) {
      input = console_detail::PipeInputArrived();
    } else {
      driver.WaitEvents(0);
      if (KeyWaiting() || CloseRequested()) return;
      TakeInput(0);
      if (KeyWaiting() || (InputBringsKeys() && !KeyUnfinished())) return;
    }
  }
  if (!window && input == nullptr) {
    driver.WaitEvents(kWaitMs);  // only the time passes
    return;
  }
  driver.WaitEvents(0);  // shows the picture, takes the window's events
  if (KeyWaiting() || CloseRequested()) return;
  // One wait for both: standard input and the window's messages, which the
  // next look at the keyboard takes. Only an unfinished key bounds it.
  const DWORD timeout = KeyUnfinished() ? kEscapeWaitMs : INFINITE;
  const DWORD count = input != nullptr ? 1 : 0;
  if (window) {
    ::MsgWaitForMultipleObjectsEx(count, &input, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  } else {
    ::WaitForSingleObject(input, timeout);
  }
  if (InputBringsKeys()) TakeInput(0);
}

}  // namespace rose
