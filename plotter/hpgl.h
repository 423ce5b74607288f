// The HP-GL/2 units of the plot: every command reaches the plot channel
// through PlotterCommand, one unit at a time, composed in full first.
//
// None of these operations looks at PlotterOn: their callers do.
#pragma once

#include <string_view>

#include "plotunit/records.h"

namespace rose {

// Writes text to the plot channel as one unit and flushes it; a failure
// ends the program with the run-time error stop.
void PlotterCommand(std::string_view text);
// "PU;PA" x "," y ";": pen up, move to p.
void PlotterMoveTo(DevicePoint p);
// "SP" pen ";", then "PD;PA" x "," y ";": select the pen, draw to p.
void PlotterLineTo(DevicePoint p, Int16 pen);
// The outline of r from (left, bottom) along the bottom edge and back,
// then "PU": ten units.
void PlotterRectangle(DeviceRect r, Int16 pen);

// The plotter start: reset and set-up, when plotter output is on.
void StartPlotter();
// Esc "E", then Esc "%0B": printer reset, HP-GL/2 mode.
void PlotterReset();
// "IN;IP;IW;VS20;SP1", for landscape "RO90", and the plot area's size.
void PlotterSetup();

}  // namespace rose
