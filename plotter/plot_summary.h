// The plot told before it is sent: how far the pen draws and travels, how
// often it is lifted, how many bytes the stream has and how long a device
// takes for it at its profile's speeds. The summary is read from the stream
// itself, as the plotter reads it (plotter/pen_interpreter.h), so that it
// counts what is sent, joined strokes or not.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "plotter/device_profiles.h"
#include "plotter/pen_interpreter.h"
#include "plotter/plot_channel.h"

namespace rose {

struct PlotSummary {
  // Lengths in plotter units. A measure of the plot, not of its picture:
  // kept as binary floating point.
  double pen_down_units = 0;  // drawn with a pen down
  double pen_up_units = 0;    // travelled with the pen up, labels' advance included
  std::int64_t lifts = 0;     // PU where the pen was down
  std::int64_t bytes = 0;
  std::int64_t units = 0;  // writes to the channel
};

// The time the profile's device takes, in seconds: the drawn length at its
// pen-down speed, the travel at its pen-up speed, and each lift. Neither the
// line's transfer time nor acceleration is counted.
double PlotSeconds(const PlotSummary& summary, const DeviceProfile& profile);

// The lines of --plot-info.
std::string PlotInfoText(const PlotSummary& summary, const DeviceProfile& profile);

// Reads the units of a stream and sums them up. As the channel's copy it
// measures a plot as it is made.
class PlotMeasure final : public PlotUnitCopy, public PlotDrawing {
 public:
  void Copy(std::string_view unit) override;
  const PlotSummary& Summary() const { return summary_; }

  void Line(const PenState& pen, PlotNumber x, PlotNumber y) override;
  void Move(const PenState& pen, PlotNumber x, PlotNumber y) override;
  void RunEnds(const PenState&) override {}
  void PenLifts(const PenState&) override { ++summary_.lifts; }
  void Label(const PenState& pen, std::string_view text, PlotNumber length) override;

 private:
  PenInterpreter interpreter_{*this};
  PlotSummary summary_;
};

// The summary of a whole stream.
PlotSummary MeasurePlot(std::string_view stream);

}  // namespace rose
