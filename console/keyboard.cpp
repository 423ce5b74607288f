#include "console/keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string_view>

#include "console/key_codes.h"
#include "console/key_queue.h"
#include "console/standard_input.h"
#include "console/terminal.h"
#include "console/window_events.h"
#include "system/io_error.h"
#include "system/run_error.h"

namespace rose {

namespace {

using console_detail::ActiveWindow;
using console_detail::DropInput;
using console_detail::DropKeys;
using console_detail::Filled;
using console_detail::FillInput;
using console_detail::InForeground;
using console_detail::InputAtEnd;
using console_detail::InputBytes;
using console_detail::InputIsTerminal;
using console_detail::KeyWaiting;
using console_detail::TakeKey;
using console_detail::UseInput;

using Clock = std::chrono::steady_clock;

// Without a window to watch, a wait lasts at most this long; the caller
// waits again as long as it needs to. With a window, a wait lasts until a
// key, a window event or a signal arrives.
constexpr int kWaitMs = 100;
// With a driver that cannot be watched together with standard input, a wait
// looks at each in turn for this long.
constexpr int kWaitSliceMs = 10;
// A terminal sends an escape sequence in one go; an Esc with nothing behind
// it for this long is the Esc key.
constexpr int kEscapeWaitMs = 30;
constexpr auto kEscapeWait = std::chrono::milliseconds(kEscapeWaitMs);
// Keys typed ahead of a wait are discarded, as much as this at most. An
// input that still has more after that is a stream (`yes`, /dev/zero), not
// a user's typing: it brings no key to that wait.
constexpr std::size_t kMostTypedAhead = 64 * 1024;

// Standard input as a source of keys.
struct InputKeys {
  bool stream = false;      // more than anyone types: no source of keys
  bool unfinished = false;  // the bytes left may be the start of a key
  Clock::time_point unfinished_since;
} input_keys;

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

// Whether standard input can bring keys now: not at its end, no stream, and
// a terminal only while it is this process's.
bool InputBringsKeys() {
  if (InputAtEnd() || input_keys.stream) return false;
  return !InputIsTerminal() || InForeground();
}

void PollKeys() {
  ActiveWindow().PumpEvents();
  if (!InputBringsKeys()) return;
  if (FillInput(0) == Filled::kBytes || input_keys.unfinished) TakeKeysFromInput();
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
    if (FillInput(kWaitSliceMs) == Filled::kBytes || input_keys.unfinished) TakeKeysFromInput();
    return;
  }
  // One wait for both: standard input, and the window's events, which the
  // next look at the keyboard takes. Only an unfinished key bounds it.
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {window, POLLIN, 0}};
  if (::poll(fds, 2, input_keys.unfinished ? kEscapeWaitMs : -1) < 0 && errno != EINTR) {
    RunError(IoErrorNumber(errno));
  }
  if (fds[0].revents != 0) FillInput(0);
  if (!InputBytes().empty()) TakeKeysFromInput();
}

namespace console_detail {

void ResetKeyboard() { input_keys = InputKeys{}; }

}  // namespace console_detail

}  // namespace rose
