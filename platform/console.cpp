#include "platform/console.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>

#include "platform/graph.h"
#include "platform/io_error.h"
#include "platform/key_codes.h"
#include "platform/run_error.h"
#include "platform/system_calls.h"

namespace rose {

namespace {

using Clock = std::chrono::steady_clock;

// The longest single wait; the caller waits again as long as it needs to.
// Any key or window event ends a wait at once.
constexpr int kWaitMs = 100;
// With a driver that cannot be watched together with standard input, a wait
// looks at each in turn for this long.
constexpr int kWaitSliceMs = 10;
// A terminal sends an escape sequence in one go; an Esc with nothing behind
// it for this long is the Esc key.
constexpr int kEscapeWaitMs = 30;
constexpr auto kEscapeWait = std::chrono::milliseconds(kEscapeWaitMs);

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
int message_fd = STDOUT_FILENO;

// Bytes read from standard input and not yet used.
struct InputBuffer {
  std::array<char, 4096> bytes{};
  std::size_t start = 0;
  std::size_t end = 0;
  bool at_end = false;        // end of input, or standard input is not there
  bool not_for_keys = false;  // a terminal that another process group owns
  bool unfinished = false;    // the bytes left may be the start of a key
  Clock::time_point unfinished_since;
} input;

// The terminal's own settings while keyboard mode has changed them. Read by
// the signal handlers, so written before keyboard_mode is set.
termios saved_terminal;
volatile sig_atomic_t keyboard_mode = 0;

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction saved_actions[std::size(kStopSignals)];

// Reads what standard input has, waiting up to timeout_ms (-1: until some
// bytes or the end arrive). False when nothing came.
bool FillInput(int timeout_ms) {
  if (input.at_end) return false;
  if (input.start == input.end) input.start = input.end = 0;
  if (input.end == input.bytes.size()) return false;
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  int ready = ::poll(&fd, 1, timeout_ms);
  if (ready < 0) {
    if (errno == EINTR) return false;
    RunError(IoErrorNumber(errno));
  }
  if (ready == 0) return false;
  if (fd.revents & POLLNVAL) {
    input.at_end = true;  // No standard input at all.
    return false;
  }
  ssize_t n = ::read(STDIN_FILENO, input.bytes.data() + input.end, input.bytes.size() - input.end);
  if (n < 0) {
    if (errno == EINTR || errno == EAGAIN) return false;
    RunError(IoErrorNumber(errno));
  }
  if (n == 0) {
    input.at_end = true;
    return false;
  }
  input.end += static_cast<std::size_t>(n);
  return true;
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

bool InputIsForKeys() { return !input.not_for_keys; }

void PollKeys() {
  CurrentGraphicsDriver().PumpEvents();
  if (!InputIsForKeys()) return;
  if (FillInput(0) || input.unfinished) TakeKeysFromInput();
}

void SetTerminal(const termios& settings) {
  // TCSANOW: the user's typed-ahead keys stay for the program to discard.
  while (::tcsetattr(STDIN_FILENO, TCSANOW, &settings) != 0 && errno == EINTR) {
  }
}

// A stop signal while the terminal is in keyboard mode: the terminal gets its
// settings back, then the signal does what it would have done.
void OnStopSignal(int signal_number) {
  RestoreTerminal();       // puts the signal's former action back, too
  ::raise(signal_number);  // delivered to it as soon as this handler returns
}

// Opens /dev/null on fd unless fd is open. Read-only even for the output
// channels, so that writes to a channel that was closed still fail.
void EnsureOpen(int fd) {
  if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) return;
  int opened = ::open("/dev/null", O_RDONLY);
  if (opened >= 0 && opened != fd) {
    ::dup2(opened, fd);
    ::close(opened);
  }
}

}  // namespace

void StartConsole() {
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) EnsureOpen(fd);
}

bool KeyPressed() {
  PollKeys();
  return !keys.Empty();
}

char ReadKey() {
  while (!KeyPressed()) AwaitInput();
  return static_cast<char>(keys.Pop());
}

void AwaitInput() {
  if (!keys.Empty()) return;
  GraphicsDriver& driver = CurrentGraphicsDriver();
  if (input.at_end || !InputIsForKeys()) {
    driver.WaitEvents(kWaitMs);  // the window alone can bring a key
    return;
  }
  driver.WaitEvents(0);  // shows the picture, takes the window's events
  if (!keys.Empty() || close_requested) return;
  int window = driver.EventDescriptor();
  if (window < 0) {
    if (FillInput(kWaitSliceMs) || input.unfinished) TakeKeysFromInput();
    return;
  }
  // One wait for both: standard input, and the window's events, which the
  // next look at the keyboard takes.
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {window, POLLIN, 0}};
  if (::poll(fds, 2, input.unfinished ? kEscapeWaitMs : kWaitMs) < 0 && errno != EINTR) {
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
  RestoreTerminal();
  ::signal(SIGINT, SIG_DFL);
  ::raise(SIGINT);
  ::_exit(128 + SIGINT);  // reached only if SIGINT is blocked
}

void CloseIsTheKey() { close_is_key = true; }

int MessageDescriptor() { return message_fd; }
void MessagesToStandardError() { message_fd = STDERR_FILENO; }

void Write(std::string_view text) {
  int err = sys::WriteAll(STDOUT_FILENO, text.data(), text.size());
  if (err != 0) RunError(IoErrorNumber(err));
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
    if (input.start == input.end && !FillInput(-1)) {
      if (input.at_end) break;
      continue;
    }
    char c = input.bytes[input.start++];
    if (c == '\n') break;
    if (length < kept.size()) kept[length++] = c;
  }
  if (length > 0 && kept[length - 1] == '\r') --length;
  line.Assign({kept.data(), length});
}

void EnterKeyboardMode() {
  if (keyboard_mode || !::isatty(STDIN_FILENO)) return;
  // A program started in the background must not take the terminal from
  // the foreground: reading or setting it would stop this process. Its keys
  // come from the window alone.
  if (::tcgetpgrp(STDIN_FILENO) != ::getpgrp()) {
    input.not_for_keys = true;
    return;
  }
  if (::tcgetattr(STDIN_FILENO, &saved_terminal) != 0) return;
  termios raw = saved_terminal;
  // Single keys without echo; Ctrl+C still interrupts. VMIN = VTIME = 0 makes
  // reads return at once; O_NONBLOCK is not used, as it would be left on the
  // terminal that the shell shares.
  raw.c_lflag &= ~(ICANON | ECHO | IEXTEN);
  raw.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  keyboard_mode = 1;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
    ::sigaction(kStopSignals[i], nullptr, &saved_actions[i]);
    // A signal that the caller has us ignore stays ignored.
    if (saved_actions[i].sa_handler != SIG_IGN) ::sigaction(kStopSignals[i], &action, nullptr);
  }
  SetTerminal(raw);
}

void RestoreTerminal() {
  if (!keyboard_mode) return;
  keyboard_mode = 0;
  SetTerminal(saved_terminal);
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
    ::sigaction(kStopSignals[i], &saved_actions[i], nullptr);
  }
}

void ResetConsoleForTesting() {
  RestoreTerminal();
  keys.Clear();
  close_requested = false;
  close_is_key = false;
  input = InputBuffer{};
}

}  // namespace rose
