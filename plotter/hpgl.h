// The HP-GL/2 units of the plot: everything the plotter can receive is
// composed here, and reaches the plot channel through PlotterCommand, one
// unit at a time, composed in full first.
//
// The drawing units (moves, lines, pen width, character size, labels) do not
// look at plotter output being on: their callers in the world plotting unit
// do, and call them only when it is. The start and the set-up are given it
// and send nothing when it is off.
#pragma once

#include <string_view>

#include "graphics/device_records.h"
#include "numbers/extended.h"
#include "plotter/device_profiles.h"
#include "plotter/plot_channel.h"

namespace rose {

// The orientation codes of the plot, as the plotter's state's Orientation
// byte holds them: landscape is the paper turned by "RO90", portrait the
// paper as it is. A byte of another value is no orientation the set-up
// knows (see PlotterSetup).
enum PlotOrientation : Byte { kLandscape = 0, kPortrait = 1 };

// The device the units are made for (a null profile: the program's own)
// and whether strokes are joined: a line that starts where the pen is
// down, with the same pen, is then sent as "PA" x "," y ";" alone, with no
// lift and no pen selection. Every other unit ends the stroke. Without a
// device and joining, every unit is the program's own, unit for unit.
void SetPlotterDevice(const DeviceChoice& choice, bool join);

// Writes text to the plot channel as one unit and flushes it; a failure
// ends the program with the run-time error stop.
void PlotterCommand(const PlotChannel& channel, std::string_view text);
// "PU;PA" x "," y ";": pen up, move to p.
void PlotterMoveTo(const PlotChannel& channel, DevicePoint p);
// "SP" pen ";", then "PD;PA" x "," y ";": select the pen, draw to p.
void PlotterLineTo(const PlotChannel& channel, DevicePoint p, Int16 pen);
// The outline of r from (left, bottom) along the bottom edge and back,
// then "PU": ten units.
void PlotterRectangle(const PlotChannel& channel, DeviceRect r, Int16 pen);
// "PW0.1": the thin pen of the frame, the axes and the ticks.
void PlotterThinPen(const PlotChannel& channel);
// "PW": the device's own pen width again.
void PlotterDefaultPenWidth(const PlotChannel& channel);
// "SI,0.09,0.2": characters 0.09 cm wide and 0.2 cm high.
void PlotterCharacterSize(const PlotChannel& channel);
// "LB", the text unchanged, ETX and ";": the text at the pen, as one unit.
// A text holds at most 80 characters; anything beyond is not sent.
void PlotterLabel(const PlotChannel& channel, std::string_view text);

// The plotter start, when plotter output is on: PlotterReset, then
// PlotterSetup. Off, nothing is sent and the page is left as it is.
void StartPlotter(const PlotChannel& channel, bool plotter_on, Byte orientation,
                  Int16& paper_format, Int16& plot_width, Int16& plot_height);
// Esc "E", then Esc "%0B": printer reset, HP-GL/2 mode.
void PlotterReset(const PlotChannel& channel);
// When plotter output is on: "IN;IP;IW;VS20;SP1" and, for landscape
// (kLandscape), "RO90"; the paper becomes A4 (format 4) and the plot
// area, in plotter units, that of the paper in the orientation. Another
// orientation code sends no rotation and leaves the plot area as it is.
void PlotterSetup(const PlotChannel& channel, bool plotter_on, Byte orientation,
                  Int16& paper_format, Int16& plot_width, Int16& plot_height);
// The paper the set-up chooses: A4.
constexpr Int16 kA4 = 4;

// The plot area of the paper (format 4 A4, 3 A3) in the orientation, in
// plotter units: what PlotterSetup sets. False, and width and height left
// as they are, for a paper or an orientation it does not know.
bool PaperPlotArea(Int16 paper_format, Byte orientation, Int16& width, Int16& height);
// The end sequence: "SP0;" (no pen), then Esc "E", which prints the page.
// These are the last bytes of a plot.
void PlotterEnd(const PlotChannel& channel);

}  // namespace rose
