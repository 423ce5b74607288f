// --ask-plotter: the plotter on a serial line asked what it is.
#pragma once

#include <string>
#include <string_view>

#include "plotter/serial_line.h"

namespace rose {

// How long the plotter has to answer each question.
constexpr int kStatusAnswerWaitMs = 2000;

// Opens the port named so, sets its line up raw (with request's speed and
// framing, when given), sends IN;OI; and the status and error queries (OS;,
// OE;) and asks for the buffer's size (ESC.L), then prints the model, the
// buffer size, the status and any error in words on the standard output.
// Gives the exit code: 0 when the plotter answered, 1 with a line on the
// standard error when none did. A name that is no serial line ends the
// program with one line and exit code 2, as the plot's set-up does.
int AskPlotterStatus(std::string_view name, const LineRequest& request);

// The words for the bits of the status word (OS) and for an error (OE).
std::string StatusWords(long status);
std::string ErrorWords(long error);

}  // namespace rose
