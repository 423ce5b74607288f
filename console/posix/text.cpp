#include "console/text.h"

#include <unistd.h>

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
  RunError(IoErrorNumber(err), CannotWriteNote("", err));
}

void ClrScr() {
  if (::isatty(STDOUT_FILENO)) Write("\x1b[H\x1b[2J");
}

}  // namespace rose
