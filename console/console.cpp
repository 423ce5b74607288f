#include "console/console.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>

#include <time.h>

#include "console/key_codes.h"
#include "console/window_events.h"
#include "system/io_error.h"
#include "system/run_end.h"
#include "system/run_error.h"
#include "system/system_calls.h"

namespace rose {

namespace {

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

// Keys waiting to be read, oldest first.
class KeyQueue {
 public:
  bool Empty() const { return head_ == tail_; }
  void Push(Byte code) {
    if (tail_ - head_ < kSize) codes_[tail_++ % kSize] = code;  // A full queue drops keys.
  }
  Byte Pop() { return codes_[head_++ % kSize]; }
  void Clear() { head_ = tail_ = 0; }

 private:
  static constexpr unsigned kSize = 256;
  std::array<Byte, kSize> codes_{};
  unsigned head_ = 0;
  unsigned tail_ = 0;
};

KeyQueue keys;
bool close_requested = false;
bool close_is_key = false;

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

// Bytes read from standard input and not yet used.
struct InputBuffer {
  std::array<char, 4096> bytes{};
  std::size_t start = 0;
  std::size_t end = 0;
  bool at_end = false;      // end of a pipe or file, or standard input is not there
  bool stream = false;      // more than anyone types: no source of keys
  bool unfinished = false;  // the bytes left may be the start of a key
  Clock::time_point unfinished_since;
} input;

// What a look at standard input found.
enum class Filled { kBytes, kNothing, kEnd };

// The terminal on standard input while graphics are on. All of it is read
// by the signal handlers: the settings are written before keyboard_mode is
// set.
termios saved_terminal;                   // the terminal's own settings
termios raw_terminal;                     // single keys without echo
volatile sig_atomic_t keyboard_mode = 0;  // graphics on, standard input a terminal
volatile sig_atomic_t saved_known = 0;    // saved_terminal has been read
volatile sig_atomic_t terminal_raw = 0;   // the terminal has raw_terminal now

// The signals whose default ends the process and that it may receive while
// it waits or draws; each gives the terminal its settings back first. SIGFPE
// is the error stop's, SIGXFSZ is ignored (a too large plot file is a write
// error), a SIGPIPE that is ignored (the program's own setting) stays so.
constexpr int kFatalSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGABRT,   SIGSEGV, SIGBUS,
                                 SIGILL,  SIGTRAP, SIGSYS,  SIGALRM, SIGVTALRM, SIGPROF, SIGUSR1,
                                 SIGUSR2, SIGXCPU, SIGPIPE, SIGPWR,  SIGSTKFLT};
// The suspend key and the continuing after it.
constexpr int kJobSignals[] = {SIGTSTP, SIGCONT};
struct sigaction saved_fatal[std::size(kFatalSignals)];
struct sigaction saved_job[std::size(kJobSignals)];
volatile sig_atomic_t handlers_installed = 0;

// Whether this process's group owns the terminal on standard input. A
// process in the background must not read or set it: it would be stopped.
bool InForeground() { return ::tcgetpgrp(STDIN_FILENO) == ::getpgrp(); }

void SetTerminal(const termios& settings) {
  // TCSANOW: the user's typed-ahead keys stay for the program to discard.
  while (::tcsetattr(STDIN_FILENO, TCSANOW, &settings) != 0 && errno == EINTR) {
  }
}

// The terminal's own settings back, if it has ours and is ours to set. In
// the background it is left alone: whoever has it now has set it. Safe in a
// signal handler.
void GiveTerminalBack() {
  if (!terminal_raw) return;
  terminal_raw = 0;
  if (InForeground()) SetTerminal(saved_terminal);
}

// Raw mode, while graphics are on and the terminal is this process's.
void TakeTerminal() {
  if (!keyboard_mode) return;
  if (!InForeground()) {
    terminal_raw = 0;  // the foreground has the terminal as it wants it
    return;
  }
  if (!saved_known) {
    if (::tcgetattr(STDIN_FILENO, &saved_terminal) != 0) return;
    raw_terminal = saved_terminal;
    // Single keys without echo; Ctrl+C still interrupts. VMIN = VTIME = 0
    // makes reads return at once; O_NONBLOCK is not used, as it would be left
    // on the terminal that the shell shares.
    raw_terminal.c_lflag &= ~(ICANON | ECHO | IEXTEN);
    raw_terminal.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON);
    raw_terminal.c_cc[VMIN] = 0;
    raw_terminal.c_cc[VTIME] = 0;
    saved_known = 1;
  }
  terminal_raw = 1;
  SetTerminal(raw_terminal);
}

const struct sigaction* SavedAction(int signal_number) {
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    if (kFatalSignals[i] == signal_number) return &saved_fatal[i];
  }
  return nullptr;
}

// A signal that ends the program: the terminal gets its settings back, then
// the signal does what it would have done, with the action it had before
// the program's. A fault's instruction runs again when the handler returns
// and faults once more; a signal that was sent is sent once more, and
// delivered as soon as the handler returns.
void OnFatalSignal(int signal_number, siginfo_t* info, void*) {
  const int saved_errno = errno;
  GiveTerminalBack();
  const struct sigaction* saved = SavedAction(signal_number);
  if (saved != nullptr) ::sigaction(signal_number, saved, nullptr);
  const bool fault = signal_number == SIGSEGV || signal_number == SIGBUS ||
                     signal_number == SIGILL || signal_number == SIGTRAP || signal_number == SIGSYS;
  if (!fault || info == nullptr || info->si_code <= 0) ::raise(signal_number);
  errno = saved_errno;
}

// Ctrl+Z: the terminal gets its settings back before the process stops.
// Continued, the process takes the terminal again if it is in the
// foreground; in the background it leaves it alone.
void OnSuspend(int) {
  const int saved_errno = errno;
  GiveTerminalBack();
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction ours {};
  ::sigaction(SIGTSTP, &stop, &ours);
  sigset_t suspend;
  sigemptyset(&suspend);
  sigaddset(&suspend, SIGTSTP);
  ::raise(SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &suspend, nullptr);  // stops here until continued
  ::sigaction(SIGTSTP, &ours, nullptr);
  errno = saved_errno;
}

void OnContinue(int) {
  const int saved_errno = errno;
  TakeTerminal();
  errno = saved_errno;
}

void InstallHandlers() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    ::sigaction(kFatalSignals[i], nullptr, &saved_fatal[i]);
  }
  for (std::size_t i = 0; i < std::size(kJobSignals); ++i) {
    ::sigaction(kJobSignals[i], nullptr, &saved_job[i]);
  }
  handlers_installed = 1;
  // A signal that the caller has us ignore stays ignored.
  action.sa_sigaction = OnFatalSignal;
  action.sa_flags = SA_SIGINFO;
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    if (saved_fatal[i].sa_handler != SIG_IGN) ::sigaction(kFatalSignals[i], &action, nullptr);
  }
  // While the process stops, SIGCONT must not run the continuing half early.
  sigaddset(&action.sa_mask, SIGCONT);
  action.sa_flags = 0;
  action.sa_handler = OnSuspend;
  if (saved_job[0].sa_handler != SIG_IGN) ::sigaction(SIGTSTP, &action, nullptr);
  sigemptyset(&action.sa_mask);
  action.sa_handler = OnContinue;
  ::sigaction(SIGCONT, &action, nullptr);
}

void RemoveHandlers() {
  if (!handlers_installed) return;
  handlers_installed = 0;
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    ::sigaction(kFatalSignals[i], &saved_fatal[i], nullptr);
  }
  for (std::size_t i = 0; i < std::size(kJobSignals); ++i) {
    ::sigaction(kJobSignals[i], &saved_job[i], nullptr);
  }
}

// The terminal has gone: the program ends as a hang-up ends it. A program
// that ignores hang-ups goes on without the terminal.
void TerminalGone() {
  input.at_end = true;
  struct sigaction current {};
  ::sigaction(SIGHUP, nullptr, &current);
  if (current.sa_handler == SIG_IGN) return;
  RestoreTerminal();
  RunStopHooks();  // graphics closed
  EndBySignal(SIGHUP);
}

bool InputIsTerminal() { return ::isatty(STDIN_FILENO); }

// Reads what standard input has, waiting up to timeout_ms (-1: until some
// bytes or the end arrive). The end of a terminal's line of input (Ctrl+D)
// is kEnd once: a terminal's input goes on after it.
Filled FillInput(int timeout_ms) {
  if (input.at_end) return Filled::kEnd;
  if (input.start == input.end) input.start = input.end = 0;
  if (input.end == input.bytes.size()) return Filled::kNothing;
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  int ready = ::poll(&fd, 1, timeout_ms);
  if (ready < 0) {
    if (errno == EINTR) return Filled::kNothing;
    RunError(IoErrorNumber(errno));
  }
  if (ready == 0) return Filled::kNothing;
  if (fd.revents & POLLNVAL) {
    input.at_end = true;  // No standard input at all.
    return Filled::kEnd;
  }
  const bool terminal = InputIsTerminal();
  if (terminal && (fd.revents & (POLLHUP | POLLERR)) && !(fd.revents & POLLIN)) TerminalGone();
  ssize_t n = ::read(STDIN_FILENO, input.bytes.data() + input.end, input.bytes.size() - input.end);
  if (n < 0) {
    if (errno == EINTR || errno == EAGAIN) return Filled::kNothing;
    if (terminal && errno == EIO) TerminalGone();
    if (input.at_end) return Filled::kEnd;
    RunError(IoErrorNumber(errno));
  }
  if (n == 0) {
    if (terminal && (fd.revents & (POLLHUP | POLLERR))) TerminalGone();
    if (terminal && terminal_raw) return Filled::kNothing;  // raw mode has no end of input
    if (!terminal) input.at_end = true;
    return Filled::kEnd;
  }
  input.end += static_cast<std::size_t>(n);
  return Filled::kBytes;
}

// Turns the bytes of standard input into keys. An unfinished escape sequence
// or character at the end waits for its rest, unless none can come.
void TakeKeysFromInput() {
  bool rest_may_follow =
      !input.at_end && !(input.unfinished && Clock::now() - input.unfinished_since >= kEscapeWait);
  while (input.start < input.end) {
    std::string_view bytes(input.bytes.data() + input.start, input.end - input.start);
    KeyCodes key;
    std::size_t used = DecodeTerminalKey(bytes, rest_may_follow, key);
    if (used == 0) {
      if (!input.unfinished) input.unfinished_since = Clock::now();
      input.unfinished = true;
      return;
    }
    input.start += used;
    input.unfinished = false;
    for (int i = 0; i < key.count; ++i) keys.Push(key.code[i]);
  }
}

// Whether standard input can bring keys now: not at its end, no stream, and
// a terminal only while it is this process's.
bool InputBringsKeys() {
  if (input.at_end || input.stream) return false;
  return !InputIsTerminal() || InForeground();
}

void PollKeys() {
  window_events->PumpEvents();
  if (!InputBringsKeys()) return;
  if (FillInput(0) == Filled::kBytes || input.unfinished) TakeKeysFromInput();
}

}  // namespace

void SetWindowEvents(WindowEvents* window) {
  window_events = window != nullptr ? window : &no_window;
}

bool KeyPressed() {
  PollKeys();
  return !keys.Empty();
}

char ReadKey() {
  while (!KeyPressed()) AwaitInput();
  return static_cast<char>(keys.Pop());
}

void DiscardTypedKeys() {
  window_events->PumpEvents();  // the window's keys typed so far
  keys.Clear();
  input.start = input.end = 0;  // bytes already read, a lone Esc among them
  input.unfinished = false;
  if (!InputBringsKeys()) return;
  std::size_t taken = 0;
  while (taken < kMostTypedAhead && FillInput(0) == Filled::kBytes) {
    taken += input.end - input.start;
    input.start = input.end = 0;
  }
  if (taken >= kMostTypedAhead) input.stream = true;
}

void AwaitInput() {
  if (!keys.Empty() || close_requested) return;
  WindowEvents& driver = *window_events;
  const int window = driver.EventDescriptor();
  if (!InputBringsKeys()) {
    // The window alone can bring a key.
    if (window < 0) {
      driver.WaitEvents(kWaitMs);
      return;
    }
    driver.WaitEvents(0);  // shows the picture, takes the window's events
    if (!keys.Empty() || close_requested) return;
    pollfd fd{window, POLLIN, 0};
    if (::poll(&fd, 1, -1) < 0 && errno != EINTR) RunError(IoErrorNumber(errno));
    return;
  }
  driver.WaitEvents(0);
  if (!keys.Empty() || close_requested) return;
  if (window < 0) {
    if (FillInput(kWaitSliceMs) == Filled::kBytes || input.unfinished) TakeKeysFromInput();
    return;
  }
  // One wait for both: standard input, and the window's events, which the
  // next look at the keyboard takes. Only an unfinished key bounds it.
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {window, POLLIN, 0}};
  if (::poll(fds, 2, input.unfinished ? kEscapeWaitMs : -1) < 0 && errno != EINTR) {
    RunError(IoErrorNumber(errno));
  }
  if (fds[0].revents != 0) FillInput(0);
  if (input.start < input.end) TakeKeysFromInput();
}

bool CloseRequested() { return close_requested; }
void PushKey(Byte code) { keys.Push(code); }
void RequestClose() {
  close_requested = true;
  if (close_is_key) return;
  // The picture is not complete: an interruption, as Ctrl+C is. The window
  // goes with the process; nothing of the window library runs here.
  EndBySignal(SIGINT);
}

void CloseIsTheKey() { close_is_key = true; }

void Write(std::string_view text) {
  int err = sys::WriteAll(STDOUT_FILENO, text.data(), text.size());
  if (err == 0) return;
  if (err == EIO && ::isatty(STDOUT_FILENO)) TerminalGone();
  RunError(IoErrorNumber(err));
}

void WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void ClrScr() {
  if (::isatty(STDOUT_FILENO)) Write("\x1b[H\x1b[2J");
}

void ReadLine(ShortString<255>& line) {
  std::array<char, 256> kept;  // One more than is kept, for a CR before the line end.
  std::size_t length = 0;
  for (;;) {
    if (input.start == input.end) {
      Filled filled = FillInput(-1);
      if (filled == Filled::kEnd) break;
      if (filled == Filled::kNothing) continue;
    }
    char c = input.bytes[input.start++];
    if (c == '\n') break;
    if (length < kept.size()) kept[length++] = c;
  }
  if (length > 0 && kept[length - 1] == '\r') --length;
  line.Assign({kept.data(), length});
}

void EnterKeyboardMode() {
  if (keyboard_mode || !InputIsTerminal()) return;
  saved_known = 0;
  OnEveryEnd(RestoreTerminal);  // before the settings are changed
  keyboard_mode = 1;
  InstallHandlers();
  // A program in the background must not take the terminal from the
  // foreground: its keys come from the window until it is brought to the
  // foreground.
  TakeTerminal();
}

void RestoreTerminal() {
  if (!keyboard_mode) return;
  keyboard_mode = 0;
  GiveTerminalBack();
  RemoveHandlers();
}

void ResetConsoleForTesting() {
  RestoreTerminal();
  keys.Clear();
  close_requested = false;
  close_is_key = false;
  input = InputBuffer{};
}

}  // namespace rose
