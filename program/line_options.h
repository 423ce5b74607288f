// The command line's options of a plotter on a serial line: --line,
// --handshake and --ask-plotter (plotter/serial_line.h).
#pragma once

#include <cstdint>
#include <string>

#include "plotter/serial_line.h"
#include "program/command_line.h"
#include "program/rose_program.h"

namespace rose {

// The message for a bad --line or --handshake, or one given without --plot
// or --ask-plotter, or --ask-plotter with an output; empty when there
// is none. Looks at nothing but the command line.
std::string LineOptionsMessage(const CommandLine& line);

// The message for --line or --handshake with a --plot that names a file, or
// nothing there, the null device or the standard output: the line is set
// up only on a device. The same for --ask-plotter's port, always. Empty
// when the name may be a serial line (the set-up, once it is open, tells
// for sure). Looks at the file system; opens nothing.
std::string LineTargetMessage(const CommandLine& line);

// The progress of a plot paced on its line: the bytes the plotter has
// taken of the plot's whole length, and the time left at the rate so far
// ("5210 of 12536 bytes taken, 9 s left"). The length
// is the plot of settings counted beforehand (PlotLength); where it cannot
// be known, the bytes taken alone.
void ShowLineProgress(const RoseSettings& settings);

// The length in bytes of the plot that a run with settings sends
// (MeasuredPlot).
std::uint64_t PlotLength(const RoseSettings& settings);

// --ask-plotter: asks the plotter on the port and prints what it says;
// the exit code (0 a plotter answered, 1 none did).
int RunPlotterStatus(const CommandLine& line);

}  // namespace rose
