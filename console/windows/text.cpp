// The text console on Windows (see console/text.h): standard output through
// the program's write seam, the console's screen cleared through its own
// functions, a line read as on Linux.
#include "console/text.h"

#include <windows.h>

#include <array>

#include "console/standard_input.h"
#include "system/io_error.h"
#include "system/run_error.h"
#include "system/system_calls.h"

namespace rose {

namespace {

constexpr int kStandardOutput = 1;

}  // namespace

void Write(std::string_view text) {
  int err = sys::WriteAll(kStandardOutput, text.data(), text.size());
  if (err == 0) return;
  RunError(IoErrorNumber(err));
}

void WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void ClrScr() {
  HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO screen;
  if (output == nullptr || output == INVALID_HANDLE_VALUE ||
      !::GetConsoleScreenBufferInfo(output, &screen)) {
    return;  // not a console
  }
  const DWORD cells = static_cast<DWORD>(screen.dwSize.X) * static_cast<DWORD>(screen.dwSize.Y);
  const COORD home{0, 0};
  DWORD done = 0;
  ::FillConsoleOutputCharacterW(output, L' ', cells, home, &done);
  ::FillConsoleOutputAttribute(output, screen.wAttributes, cells, home, &done);
  ::SetConsoleCursorPosition(output, home);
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
