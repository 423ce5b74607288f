// The plot on a serial line that the user has set up (--line, --handshake):
// the line's set-up, the pacing that keeps the plotter's buffer from
// overrunning, and the end of a run cut short, which leaves the pen up and
// put away.
//
// Pacing by query: before each block the plotter is asked for its free
// space (ESC.B) and given at most that much, in whole units, each still one
// write. The plotter answers at once, before what it holds: the answer
// counts every byte sent before the question. A plotter that does not
// answer within kAnswerWaitMs (and the time the line needs for what is on
// its way) ends the run with run-time error 161 and a line that names the
// port and what to check.
//
// By XON/XOFF or RTS/CTS the line stops itself while the plotter is full;
// the writes wait for it, as long as it takes.
//
// What the plotter receives is the plot's byte stream, as a plot file of the
// same settings holds it; the set-up sequence at the start, the queries and
// (on the way back) their answers are the only other bytes on the line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "plotter/plot_channel.h"
#include "plotter/serial_line.h"

namespace rose {

// How long a plotter has to answer a query, beyond the time the line takes
// to carry what is before the question.
constexpr int kAnswerWaitMs = 3000;

// The plotter's own set-up sequence for each pacing, sent once before the
// plot: for the query, the plotter's configuration with its hardware
// handshake off (ESC.@;0:); for XON/XOFF, XOFF sent when fewer than 81
// bytes are free, XON (17) once there is room again, XOFF being 19
// (ESC.I81;;17: and ESC.N;19:). Nothing for RTS/CTS and none.
std::string_view PacingSetUp(Handshake handshake);

// Sets up the open plot channel's line as request asks; nothing when it asks
// nothing, or when the channel is a port with nothing attached (its first
// write fails as always). A channel that is no serial line, or a line that
// does not take the settings, ends the program with one line on the standard
// error and exit code 2. In query mode the plotter must then answer for its
// buffer's size (ESC.L).
void SetUpPlotLine(PlotChannel& channel, const LineRequest& request);

// The file the channel's name reaches (a port's device, a device, a path);
// empty for the standard output.
std::string DeviceOfChannel(const PlotChannel& channel);

// Writes one unit on the set-up line as WritePlotUnit writes it: waiting for
// the room the handshake gives. 0, or the errno of the failure, with the
// bytes that went out in written.
int WritePacedUnit(const PlotChannel& channel, std::string_view unit, std::size_t& written);

// Told, after each unit, the bytes of the plot the plotter has taken so far;
// null: nobody.
using LineProgress = void (*)(std::uint64_t taken);
void SetLineProgress(LineProgress progress);

// The paced line's state back at its start, the end's hook kept. Tests only.
void ResetLinePacingForTesting();

}  // namespace rose
