#include "console/standard_input.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "console/terminal.h"
#include "system/io_error.h"
#include "system/run_error.h"

namespace rose::console_detail {

namespace {

// Bytes read from standard input and not yet used.
struct InputBuffer {
  std::array<char, 4096> bytes{};
  std::size_t start = 0;
  std::size_t end = 0;
  bool at_end = false;  // end of a pipe or file, or standard input is not there
  int unreadable = 0;   // the error of a read that cannot succeed, once one has come
} input;

// Whether a read's error says that standard input can never be read: it is
// not open for reading (nohup's, `0>/dev/null`), a directory, or an object
// that has no bytes to read.
bool CannotBeRead(int err) { return err == EBADF || err == EISDIR || err == EINVAL; }

}  // namespace

Filled FillInput(int timeout_ms) {
  if (input.at_end) return Filled::kEnd;
  if (input.start == input.end) input.start = input.end = 0;
  // Bytes not yet used go to the front of a buffer that is full to its end,
  // so that a key's sequence cut there is completed by the next read rather
  // than taken for single keys once the escape wait runs out.
  if (input.start > 0 && input.end == input.bytes.size()) {
    std::copy(input.bytes.begin() + static_cast<std::ptrdiff_t>(input.start), input.bytes.end(),
              input.bytes.begin());
    input.end -= input.start;
    input.start = 0;
  }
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
    if (CannotBeRead(errno)) {
      input.unreadable = errno;
      input.at_end = true;
      return Filled::kEnd;
    }
    RunError(IoErrorNumber(errno));
  }
  if (n == 0) {
    if (terminal && (fd.revents & (POLLHUP | POLLERR))) TerminalGone();
    if (terminal && TerminalIsRaw()) return Filled::kNothing;  // raw mode has no end of input
    if (!terminal) input.at_end = true;
    return Filled::kEnd;
  }
  input.end += static_cast<std::size_t>(n);
  return Filled::kBytes;
}

std::string_view InputBytes() {
  return {input.bytes.data() + input.start, input.end - input.start};
}

void UseInput(std::size_t count) { input.start += count; }

void DropInput() { input.start = input.end = 0; }

bool InputAtEnd() { return input.at_end; }

int UnreadableInput() { return input.unreadable; }

void TerminalGone() {
  input.at_end = true;
  EndAsHangUp();
}

void ResetStandardInput() { input = InputBuffer{}; }

}  // namespace rose::console_detail
