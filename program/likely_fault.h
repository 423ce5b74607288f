// What an arithmetic stop of a run (run-time errors 200, 205, 207) likely
// comes from: a value of the command line that the parser takes but the
// drawing's arithmetic cannot carry (--amplitude 1e4000, --xmin 1e10).
#pragma once

#include <string>

#include "program/command_line.h"

namespace rose {

// The line that names the option likely at fault: of the decimal settings
// given, the one whose value lies the most powers of two away from its
// built-in value ("--amplitude 1e4000 is likely at fault: too large for
// the drawing's arithmetic"); empty when the line gives none (the stop then
// comes from the build's own settings).
std::string LikelyFault(const CommandLine& line);

// Has the arithmetic stops of the run add LikelyFault's line after their
// message.
void NoteTheLikelyFault(const CommandLine& line);

}  // namespace rose
