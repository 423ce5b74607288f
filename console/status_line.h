// The status line: one line on the standard error's terminal, written over
// and over in place (the program's progress), and taken away again on every
// way the run ends, a signal's too.
#pragma once

#include <string_view>

namespace rose {

// The characters a status line may have: the terminal's columns but the
// last, since a line that reached the last one could wrap, and a wrapped
// line would leave a row behind at every return. 79 where the terminal does
// not tell its width.
int StatusLineRoom();
// Shows text (at most StatusLineRoom() characters) on the status line, in
// place of what it showed.
void ShowStatusLine(std::string_view text);
// Takes the status line away: the cursor back to the row's start and the
// row cleared. Nothing where none is shown. Async-signal-safe.
void ClearStatusLine();

}  // namespace rose
