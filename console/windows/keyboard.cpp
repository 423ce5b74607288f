// The keyboard on Windows (see console/keyboard.h): the console's keys come
// as its key events, those of a pipe, a file or a device as bytes decoded as
// a terminal's; the window's as the thread's messages, which one wait
// watches together with the console.
#include "console/keyboard.h"

#include <windows.h>

#include <chrono>
#include <string_view>

#include "console/key_codes.h"
#include "console/key_queue.h"
#include "console/standard_input.h"
#include "console/terminal.h"
#include "console/window_events.h"
#include "console/windows/console_input.h"

namespace rose {

namespace {

using console_detail::ActiveWindow;
using console_detail::DropInput;
using console_detail::DropKeys;
using console_detail::Filled;
using console_detail::FillInput;
using console_detail::InputAtEnd;
using console_detail::InputBytes;
using console_detail::InputKind;
using console_detail::KeyWaiting;
using console_detail::StandardInputKind;
using console_detail::TakeKey;
using console_detail::UseInput;

using Clock = std::chrono::steady_clock;

// Without a window or a standard input to wait on, a wait lasts at most this long;
// the caller waits again as long as it needs to.
constexpr int kWaitMs = 100;
// A sequence of bytes comes in one go; an Esc with nothing behind it for
// this long is the Esc key.
constexpr int kEscapeWaitMs = 30;
constexpr auto kEscapeWait = std::chrono::milliseconds(kEscapeWaitMs);
// Keys typed ahead of a wait are discarded, as much as this at most. An
// input that still has more after that is a stream, not a user's typing: it
// brings no key to that wait.
constexpr std::size_t kMostTypedAhead = 64 * 1024;

// Standard input as a source of keys.
struct InputKeys {
  bool stream = false;      // more than anyone types: no source of keys
  bool unfinished = false;  // the bytes left may be the start of a key
  Clock::time_point unfinished_since;
} input_keys;

bool IsConsole() { return StandardInputKind() == InputKind::kConsole; }

// Turns the bytes of standard input into keys. An unfinished escape sequence
// or character at the end waits for its rest, unless none can come.
void TakeKeysFromInput() {
  bool rest_may_follow =
      !InputAtEnd() &&
      !(input_keys.unfinished && Clock::now() - input_keys.unfinished_since >= kEscapeWait);
  for (std::string_view bytes = InputBytes(); !bytes.empty(); bytes = InputBytes()) {
    KeyCodes key;
    std::size_t used = DecodeTerminalKey(bytes, rest_may_follow, key);
    if (used == 0) {
      if (!input_keys.unfinished) input_keys.unfinished_since = Clock::now();
      input_keys.unfinished = true;
      return;
    }
    UseInput(used);
    input_keys.unfinished = false;
    for (int i = 0; i < key.count; ++i) PushKey(key.code[i]);
  }
}

// Whether standard input can bring keys now: not at its end and no stream.
bool InputBringsKeys() { return !InputAtEnd() && !input_keys.stream; }

// Takes what standard input has now.
void TakeInput(int timeout_ms) {
  if (IsConsole()) {
    console_detail::TakeConsoleKeys();
    return;
  }
  if (FillInput(timeout_ms) == Filled::kBytes || input_keys.unfinished) TakeKeysFromInput();
}

void PollKeys() {
  ActiveWindow().PumpEvents();
  if (InputBringsKeys()) TakeInput(0);
}

}  // namespace

bool KeyPressed() {
  PollKeys();
  return KeyWaiting();
}

char ReadKey() {
  while (!KeyPressed()) AwaitInput();
  return static_cast<char>(TakeKey());
}

void DiscardTypedKeys() {
  ActiveWindow().PumpEvents();  // the window's keys typed so far
  DropKeys();
  DropInput();  // bytes already read, a lone Esc among them
  input_keys.unfinished = false;
  if (!InputBringsKeys()) return;
  if (IsConsole()) {
    console_detail::DropConsoleInput();
    return;
  }
  std::size_t taken = 0;
  while (taken < kMostTypedAhead && FillInput(0) == Filled::kBytes) {
    taken += InputBytes().size();
    DropInput();
  }
  if (taken >= kMostTypedAhead) input_keys.stream = true;
}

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
      if (KeyWaiting() || (InputBringsKeys() && !input_keys.unfinished)) return;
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
  const DWORD timeout = input_keys.unfinished ? kEscapeWaitMs : INFINITE;
  const DWORD count = input != nullptr ? 1 : 0;
  if (window) {
    ::MsgWaitForMultipleObjectsEx(count, &input, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  } else {
    ::WaitForSingleObject(input, timeout);
  }
  if (InputBringsKeys()) TakeInput(0);
}

namespace console_detail {

void ResetKeyboard() { input_keys = InputKeys{}; }

}  // namespace console_detail

}  // namespace rose
