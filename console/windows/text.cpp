// The text console on Windows (see console/text.h): standard output through
// the program's write seam, the console's screen cleared through its own
// functions; its lines are console/text_lines.cpp's, as on Linux.
#include "console/text.h"

#include <windows.h>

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
  RunError(IoErrorNumber(err), CannotWriteNote("", err));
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

}  // namespace rose
