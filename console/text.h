// The text console: standard output for lines of text, standard input for
// a typed line. Every write and read is checked; a failure ends the program
// with the run-time error stop, a terminal gone as a hang-up ends it.
#pragma once

#include <string_view>

#include "system/short_string.h"

namespace rose {

// Clears the text screen (on a terminal) and homes the cursor.
void ClrScr();
// Writes text to standard output.
void Write(std::string_view text);
// Writes text and a line end (CR LF) to standard output.
void WriteLine(std::string_view text);
// Reads one line from standard input: the characters up to the line end,
// the first 255 of them kept and the rest of the line dropped; a CR just
// before the line end is not part of the line; end of input ends the line.
// A standard input that cannot be read (not open for reading, a directory)
// stops the run with the read's run-time error, as every failed read does.
// On a terminal, Ctrl+D ends the line and the terminal still brings keys.
void ReadLine(ShortString<255>& line);

}  // namespace rose
