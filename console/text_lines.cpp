// The text console's lines, the same on every system: a line written with
// the system's Write, a line read from standard input's bytes.
#include <array>
#include <cstddef>

#include "console/standard_input.h"
#include "console/text.h"
#include "system/io_error.h"
#include "system/run_error.h"

namespace rose {

void WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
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
      if (const int err = console_detail::UnreadableInput(); err != 0) {
        RunError(IoErrorNumber(err), CannotReadNote(err));
      }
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
