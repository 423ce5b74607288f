// The Windows console on standard input while graphics are on: single keys
// without a line to edit and without echo, its own mode given back on every
// way out (see console/terminal.h). Windows has no job control: the process
// is always in the console's foreground.
#include "console/terminal.h"

#include <windows.h>

#include <atomic>
#include <csignal>

#include "console/windows/console_input.h"
#include "system/ending_signals.h"
#include "system/run_end.h"

namespace rose {

namespace {

// Read by the end hooks, which Ctrl+C's handler runs on a thread of its own:
// the saved mode is written before keyboard_mode is set, and only one of the
// threads gives it back.
DWORD saved_mode = 0;
std::atomic<bool> keyboard_mode{false};
std::atomic<bool> console_raw{false};

}  // namespace

void EnterKeyboardMode() {
  // A pipe's bytes come from the start of the graphics on, as a
  // terminal's keys do.
  console_detail::StartReadingPipe();
  if (keyboard_mode || !console_detail::InputIsTerminal()) return;
  HANDLE input = console_detail::InputHandle();
  DWORD mode = 0;
  if (!::GetConsoleMode(input, &mode)) return;
  saved_mode = mode;
  // Ctrl+C, Ctrl+Break and the console closed end the run through the
  // hooks of every ending, which give the console back its mode.
  CatchEndingSignals();
  OnEveryEnd(RestoreTerminal);  // before the mode is changed
  keyboard_mode = true;
  // Keys one by one, without echo; Ctrl+C and Ctrl+Break still go to the
  // handler that ends the run. The mouse and the window's size bring no
  // events that a key wait would only wake up for.
  DWORD raw = mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                         ENABLE_MOUSE_INPUT | ENABLE_WINDOW_INPUT);
  raw |= ENABLE_PROCESSED_INPUT;
  if (::SetConsoleMode(input, raw)) console_raw = true;
  // A look at the waiting events makes the console take the keys from now
  // on, so that the keys typed while the picture is drawn are its events,
  // never echoed, and discarded before the wait. (Wine's console on a Unix
  // terminal starts reading the terminal, raw, only when its events are looked at.)
  INPUT_RECORD first;
  DWORD waiting = 0;
  ::PeekConsoleInputW(input, &first, 1, &waiting);
}

void RestoreTerminal() {
  if (!keyboard_mode.exchange(false)) return;
  if (console_raw.exchange(false)) ::SetConsoleMode(console_detail::InputHandle(), saved_mode);
}

int ErrorTerminalColumns() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(::GetStdHandle(STD_ERROR_HANDLE), &info)) return 0;
  return info.srWindow.Right - info.srWindow.Left + 1;
}

namespace console_detail {

bool InputIsTerminal() { return StandardInputKind() == InputKind::kConsole; }

bool InForeground() { return true; }

bool TerminalIsRaw() { return console_raw; }

void EndAsHangUp() {
  // The console has gone: as closing it ends the run.
  RestoreTerminal();
  RunStopHooks();  // graphics closed
  EndBySignal(SIGINT);
}

}  // namespace console_detail

}  // namespace rose
