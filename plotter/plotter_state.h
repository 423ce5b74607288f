// The plotter's state: the plot channel and the page it plots on, one record
// that lives for the whole run and that the plotter alone writes. The other
// layers read it through Plotter() and change it only through the operations
// below. Everything starts zeroed: the channel unbound and closed, strings
// empty.
#pragma once

#include <string_view>

#include "numbers/extended.h"
#include "plotter/plot_channel.h"
#include "plotter/serial_line.h"
#include "system/short_string.h"

namespace rose {

struct PlotterState {
  Int16 PaperFormat;              // plotter paper size code: 4 = A4, 3 = A3
  Byte Orientation;               // a PlotOrientation: kLandscape or kPortrait
  PlotChannel PlotFile;           // the plot channel
  ShortString<255> PlotFileName;  // the plot file's name as typed
  Int16 PlotWidth;                // plotter x extent in plotter units
  Int16 PlotHeight;               // plotter y extent in plotter units
};

// The plotter's state, to read.
const PlotterState& Plotter();

// OpenPlotChannel on the plot channel: by kind (kSerialPort, kPrinterPort,
// kPlotFile with the name typed into PlotFileName, any other keeps the
// binding), then opened for writing.
void OpenPlotChannel(Int16 kind);
// BindPlotChannel and OpenBoundPlotChannel on the plot channel.
void BindPlotChannel(std::string_view name);
void OpenBoundPlotChannel();
// SetUpPlotLine on the open plot channel (plotter/line_pacing.h): the line
// set up and paced as the user asks, or left as it is when nothing is asked.
void SetUpPlotLine(const LineRequest& request);
// The orientation PlotterSetup plots in: a PlotOrientation code.
void SetOrientation(Byte orientation);
// Where the plot channel's units are copied beside it; null: nowhere.
void SetPlotCopy(PlotUnitCopy* copy);
// StartPlotter on the plot channel in the orientation, which sets
// PaperFormat, PlotWidth and PlotHeight when plotter output is on.
void StartPlotter(bool plotter_on);

// Puts the whole state back to its start values, closing the plot channel.
// Tests only.
void ResetPlotterStateForTesting();
// The state to write, for a test that sets up a channel or a page itself.
PlotterState& PlotterStateForTesting();

}  // namespace rose
