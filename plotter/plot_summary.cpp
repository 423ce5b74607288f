#include "plotter/plot_summary.h"

#include <cmath>
#include <cstdio>

namespace rose {

namespace {

double Distance(const PenState& pen, PlotNumber x, PlotNumber y) {
  const double dx = static_cast<double>(x - pen.x) / kPlotOne;
  const double dy = static_cast<double>(y - pen.y) / kPlotOne;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

double PlotSeconds(const PlotSummary& summary, const DeviceProfile& profile) {
  const double down_cm = summary.pen_down_units / kUnitsPerCm;
  const double up_cm = summary.pen_up_units / kUnitsPerCm;
  return down_cm / profile.pen_down_cm_per_s + up_cm / profile.pen_up_cm_per_s +
         static_cast<double>(summary.lifts) * profile.lift_ms / 1000.0;
}

std::string PlotInfoText(const PlotSummary& summary, const DeviceProfile& profile) {
  const double seconds = PlotSeconds(summary, profile);
  const long whole = std::lround(seconds);
  char text[512];
  std::snprintf(text, sizeof text,
                "device: %s\n"
                "pen down: %.1f cm\n"
                "pen up: %.1f cm\n"
                "pen lifts: %lld\n"
                "bytes: %lld\n"
                "estimated time: %ld:%02ld:%02ld (%.0f s at %d cm/s down, %d cm/s up, %d ms a "
                "lift)\n",
                std::string(profile.name).c_str(), summary.pen_down_units / kUnitsPerCm,
                summary.pen_up_units / kUnitsPerCm, static_cast<long long>(summary.lifts),
                static_cast<long long>(summary.bytes), whole / 3600, whole / 60 % 60, whole % 60,
                seconds, profile.pen_down_cm_per_s, profile.pen_up_cm_per_s, profile.lift_ms);
  return text;
}

void PlotMeasure::Copy(std::string_view unit) {
  summary_.bytes += static_cast<std::int64_t>(unit.size());
  ++summary_.units;
  interpreter_.Add(unit);
}

void PlotMeasure::Line(const PenState& pen, PlotNumber x, PlotNumber y) {
  summary_.pen_down_units += Distance(pen, x, y);
}

void PlotMeasure::Move(const PenState& pen, PlotNumber x, PlotNumber y) {
  summary_.pen_up_units += Distance(pen, x, y);
}

void PlotMeasure::Label(const PenState&, std::string_view, PlotNumber length) {
  summary_.pen_up_units += static_cast<double>(length) / kPlotOne;
}

PlotSummary MeasurePlot(std::string_view stream) {
  PlotMeasure measure;
  measure.Copy(stream);
  PlotSummary summary = measure.Summary();
  summary.units = 0;
  return summary;
}

}  // namespace rose
