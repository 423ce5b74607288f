#include "console/standard_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "console/private/input_buffer.h"
#include "console/terminal.h"
#include "system/io_error.h"
#include "system/run_error.h"

namespace rose::console_detail {

namespace {

// Whether a read's error says that standard input can never be read: it is
// not open for reading (nohup's, `0>/dev/null`), a directory, or an object
// that has no bytes to read.
bool CannotBeRead(int err) { return err == EBADF || err == EISDIR || err == EINVAL; }

}  // namespace

Filled FillInput(int timeout_ms) {
  if (input.at_end) return Filled::kEnd;
  const std::size_t space = RoomForInput();
  if (space == 0) return Filled::kNothing;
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
  ssize_t n = ::read(STDIN_FILENO, input.bytes.data() + input.end, space);
  if (n < 0) {
    if (errno == EINTR || errno == EAGAIN) return Filled::kNothing;
    if (terminal && errno == EIO) TerminalGone();
    if (input.at_end) return Filled::kEnd;
    if (CannotBeRead(errno)) {
      input.unreadable = errno;
      input.at_end = true;
      return Filled::kEnd;
    }
    const int err = errno;
    RunError(IoErrorNumber(err), CannotReadNote(err));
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

void ResetStandardInput() { input = InputBuffer{}; }

}  // namespace rose::console_detail
