#include "console/text.h"

#include <unistd.h>

#include <array>
#include <cerrno>

#include "console/standard_input.h"
#include "system/io_error.h"
#include "system/run_error.h"
#include "system/system_calls.h"

namespace rose {

void Write(std::string_view text) {
  int err = sys::WriteAll(STDOUT_FILENO, text.data(), text.size());
  if (err == 0) return;
  if (err == EIO && ::isatty(STDOUT_FILENO)) console_detail::TerminalGone();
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
  using console_detail::Filled;
  std::array<char, 256> kept;  // One more than is kept, for a CR before the line end.
  std::size_t length = 0;
  for (;;) {
    if (console_detail::InputBytes().empty()) {
      Filled filled = console_detail::FillInput(-1);
      // A line must be read: standard input that cannot be read stops the
      // run, not only the keyboard.
      if (const int err = console_detail::UnreadableInput(); err != 0) RunError(IoErrorNumber(err));
      if (filled == Filled::kEnd) break;
      if (filled == Filled::kNothing) continue;
    }
    char c = console_detail::InputBytes().front();
    console_detail::UseInput(1);
    if (c == '\n') break;
    if (length < kept.size()) kept[length++] = c;
  }
  if (length > 0 && kept[length - 1] == '\r') --length;
  line.Assign({kept.data(), length});
}

}  // namespace rose
