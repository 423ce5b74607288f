#include "console/terminal.h"

namespace rose {

// A web page has no terminal: nothing is set, and nothing is given back.
void EnterKeyboardMode() {}

void RestoreTerminal() {}

int ErrorTerminalColumns() { return 0; }

namespace console_detail {

bool InputIsTerminal() { return false; }

bool InForeground() { return true; }

bool TerminalIsRaw() { return false; }

// No terminal can hang up.
void EndAsHangUp() {}

}  // namespace console_detail

}  // namespace rose
