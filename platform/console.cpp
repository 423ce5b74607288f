#include "platform/console.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/graph.h"
#include "platform/io_error.h"
#include "platform/run_error.h"
#include "platform/system_calls.h"

namespace {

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

// Bytes read from standard input and not yet used.
struct InputBuffer {
  std::array<char, 4096> bytes{};
  std::size_t start = 0;
  std::size_t end = 0;
  bool at_end = false;  // end of input, or standard input is not there
} input;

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

// Turns the bytes of standard input into keys.
void TakeKeysFromInput() {
  while (input.start < input.end) {
    auto byte = static_cast<Byte>(input.bytes[input.start++]);
    if (byte == '\n') byte = 13;  // The Enter key.
    if (byte == 127) byte = 8;    // A terminal's Backspace.
    keys.Push(byte);
  }
}

void PollKeys() {
  CurrentGraphicsDriver().PumpEvents();
  if (FillInput(0)) TakeKeysFromInput();
}

}  // namespace

bool KeyPressed() {
  PollKeys();
  return !keys.Empty();
}

char ReadKey() {
  while (!KeyPressed()) AwaitInput();
  return static_cast<char>(keys.Pop());
}

void AwaitInput() {
  constexpr int kTimeoutMs = 10;
  if (!keys.Empty()) return;
  if (!input.at_end) {
    if (FillInput(kTimeoutMs)) TakeKeysFromInput();
    CurrentGraphicsDriver().PumpEvents();
  } else {
    CurrentGraphicsDriver().WaitEvents(kTimeoutMs);
  }
}

bool CloseRequested() { return close_requested; }
void PushKey(Byte code) { keys.Push(code); }
void RequestClose() { close_requested = true; }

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

void EnterKeyboardMode() {}
void RestoreTerminal() {}

void ResetConsoleForTesting() {
  keys.Clear();
  close_requested = false;
  input = InputBuffer{};
}
