#include "console/private/input_keys.h"

#include <chrono>
#include <cstddef>
#include <string_view>

#include "console/key_codes.h"
#include "console/key_queue.h"
#include "console/keyboard.h"
#include "console/standard_input.h"
#include "console/window_events.h"

namespace rose {

namespace {

using console_detail::ActiveWindow;
using console_detail::DropInput;
using console_detail::DropKeys;
using console_detail::Filled;
using console_detail::FillInput;
using console_detail::InputBringsKeys;
using console_detail::InputBytes;
using console_detail::KeyWaiting;
using console_detail::TakeInput;
using console_detail::TakeKey;

using Clock = std::chrono::steady_clock;

constexpr auto kEscapeWait = std::chrono::milliseconds(console_detail::kEscapeWaitMs);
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
  if (console_detail::DropKeyEvents()) return;
  std::size_t taken = 0;
  while (taken < kMostTypedAhead && FillInput(0) == Filled::kBytes) {
    taken += InputBytes().size();
    DropInput();
  }
  if (taken >= kMostTypedAhead) input_keys.stream = true;
}

namespace console_detail {

bool InputBringsKeys() { return !InputAtEnd() && !input_keys.stream && InputCanBringKeys(); }

bool KeyUnfinished() { return input_keys.unfinished; }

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
    PushKeys(key);
  }
}

void TakeInput(int timeout_ms) {
  if (TakeKeyEvents()) return;
  if (FillInput(timeout_ms) == Filled::kBytes || input_keys.unfinished) TakeKeysFromInput();
}

void ResetKeyboard() { input_keys = InputKeys{}; }

}  // namespace console_detail

}  // namespace rose
