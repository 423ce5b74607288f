#include "console/status_line.h"

#include <unistd.h>

#include <atomic>
#include <string>

#include "console/terminal.h"
#include "system/run_end.h"
#include "system/system_calls.h"

namespace rose {

namespace {

// The width taken where the terminal does not tell its own.
constexpr int kUsualColumns = 80;

// Whether the terminal shows the line now; read by the hook of every
// ending, in a signal handler too.
std::atomic<bool> line_shown{false};

}  // namespace

int StatusLineRoom() {
  const int columns = ErrorTerminalColumns();
  return (columns > 0 ? columns : kUsualColumns) - 1;
}

void ShowStatusLine(std::string_view text) {
  // "\r" back to the row's start, "\033[K" the rest of the row cleared.
  const std::string line = "\r" + std::string(text) + "\033[K";
  OnEveryEnd(ClearStatusLine);
  line_shown = true;
  sys::WriteAll(STDERR_FILENO, line.data(), line.size());
}

void ClearStatusLine() {
  if (!line_shown.exchange(false)) return;
  static constexpr char kClear[] = "\r\033[K";
  (void)sys::RawWriteAll(STDERR_FILENO, kClear, sizeof kClear - 1);
}

}  // namespace rose
