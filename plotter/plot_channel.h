// The plot channel: the byte sink of the HP-GL/2 stream, a port or a file.
//
// A unit is handed to the channel as exactly one write and is then on its
// way: nothing is buffered in the program, no byte is added or translated.
// Every failure ends the program with the run-time error stop.
#pragma once

#include <string_view>

#include "platform/numbers.h"
#include "platform/short_string.h"

// The channel's binding and opening, part of the drawing state.
struct PlotChannel {
  bool bound;                 // a name has been bound
  bool open;                  // fd is open for writing
  int fd;                     // valid only while open
  ShortString<79> name;       // the name as bound, at most 79 characters
};

// Channel kinds of OpenPlotChannel.
constexpr Int16 kSerialPort = 0;   // "COM1"
constexpr Int16 kPrinterPort = 1;  // "Lpt1"
constexpr Int16 kPlotFile = 2;     // a file named by the user at the console

// Writes one unit to the open plot channel: one write, checked.
void WritePlotUnit(std::string_view unit);
