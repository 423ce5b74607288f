// The devices a plot can be made for: each one a row of data, chosen by
// name (roseplot --device NAME; --device help lists them). A profile says
// which HP-GL its device speaks, which sheets it takes and how far its pen
// reaches on each (the hard-clip range, in plotter units from the origin),
// how many pens it holds, which commands it knows and how fast it draws,
// for the plot's estimate. The plot's geometry is the same on every device:
// the plot area of A4 in the plot's orientation (PaperPlotArea), in the same
// plotter units; a device whose sheet cannot hold it refuses the plot
// before anything is sent (PlotOverflowMessage).
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "numbers/extended.h"

namespace rose {

// What the device speaks: HP-GL/2 inside the PCL 5 reset and mode switch
// (the program's own stream), HP-GL/2 alone, or HP-GL/1.
enum class PlotDialect : Byte { kHpgl2InPcl, kHpgl2, kHpgl1 };

// Where the device's (0, 0) is on the sheet.
enum class PlotOrigin : Byte { kLowerLeft, kCentre };

// A sheet the device takes: its hard-clip range from the origin, x along
// the device's own x axis, and the command that tells the device the sheet
// (empty where the device finds it itself or is told on its front panel).
struct DevicePaper {
  std::string_view name;  // lower case: "a4", "a3", "letter"
  Int16 x_range;          // the largest x the pen reaches
  Int16 y_range;          // the largest y
  std::string_view select;
};

struct DeviceProfile {
  std::string_view name;
  std::string_view title;  // for --device help
  PlotDialect dialect;
  // The sheets, the first the one a plot takes unless one is named.
  std::array<DevicePaper, 3> papers;
  int paper_count;
  PlotOrigin origin;
  // The device's x axis lies along the sheet's long side: a landscape plot
  // needs no rotation and a portrait one is turned by "RO90". Otherwise
  // (an HP-GL/2 page) it is the other way round.
  bool long_side_x;
  Int16 pens;  // pens 1 to pens; a higher pen number is taken round
  // The commands the device is sent, two letters each, apart by spaces;
  // "Esc-E" and "Esc-%0B" are the printer's reset and its HP-GL/2 mode.
  std::string_view commands;
  // The estimate's speeds: pen down as the set-up's VS20 asks (within the
  // device's own limit), pen up, in cm/s; the time of one lift and lowering
  // of the pen, in milliseconds.
  int pen_down_cm_per_s;
  int pen_up_cm_per_s;
  int lift_ms;
  bool join;  // strokes keep the pen down without --join
};

// Every profile, the program's own first.
std::span<const DeviceProfile> DeviceProfiles();
// The program's own: HP-GL/2 in PCL 5, the stream as it always was.
const DeviceProfile& DefaultDeviceProfile();

// A profile with one of its sheets.
struct DeviceChoice {
  const DeviceProfile* profile;
  int paper;  // index into profile->papers
  const DevicePaper& Paper() const { return profile->papers[static_cast<std::size_t>(paper)]; }
};

// "NAME" or "NAME:PAPER" (without regard to case) as a choice; false for a
// name or a sheet no profile has.
bool FindDevice(std::string_view text, DeviceChoice& choice);
// Whether the profile sends the command: two letters, or "Esc-E",
// "Esc-%0B".
bool DeviceSends(const DeviceProfile& profile, std::string_view command);

// The list of --device help: each profile, its sheets and ranges.
std::string DeviceListText();

// Why the plot cannot be made on the choice in the orientation (a
// PlotOrientation code), in one line: the plot area overflows the sheet's
// range, by so many plotter units (and mm) on which axis, or it needs a
// rotation the device is not sent. Empty when it can.
std::string PlotOverflowMessage(const DeviceChoice& choice, Byte orientation);

}  // namespace rose
