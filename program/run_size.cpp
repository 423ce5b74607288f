#include "program/run_size.h"

#include <chrono>

#include "graphics/drivers/capture_driver.h"
#include "graphics/graph.h"
#include "plotter/plotter_state.h"
#include "plotunit/axes.h"
#include "plotunit/world_window.h"
#include "program/progress.h"

namespace rose {

namespace {

// Scales below this, and corners this far from the origin, make more ticks
// than kMostTicks on one axis alone (the window is 2.7e7 units wide, or
// its edge 1e7 units from 0), whatever the other settings.
constexpr Extended kFewestCmPerUnit = 1e-6_ext;
constexpr Extended kFarthestCorner = 1e7_ext;

std::uint64_t PictureTicks(Extended cm_per_unit, Extended xmin, Extended ymin) {
  if (!(cm_per_unit > 0.0_ext)) return 0;
  auto far = [](Extended v) { return !(v < kFarthestCorner && v > -kFarthestCorner); };
  if (cm_per_unit < kFewestCmPerUnit || far(xmin) || far(ymin)) return UINT64_MAX;
  return TickCount(WorldWindowFor(cm_per_unit, xmin, ymin), kTickHalfLength, kMinorTickStep,
                   kMajorTickStep);
}

// The speed of this machine is measured, not assumed: how long a point of
// the curve takes, the quickest of a few short batches (one that the
// machine's other work interrupts only takes longer; the first warms the
// machine up), about half a millisecond in all. The points are those of
// the program's own rose, R = 3.5 cos(7 t), spread over the run's sweep:
// sines and cosines of the run's arguments, which cannot overflow whatever
// a and m the run has.
std::uint64_t NanosecondsPerPoint(const RoseCurve& curve) {
  constexpr int kBatches = 5;
  constexpr std::uint32_t kPoints = 256;
  const RoseCurve own = {3.5_ext, 7.0_ext, curve.turns, curve.step};
  const Extended spacing = RoseEnd(own) / 256.0_ext;  // the sweep in kPoints
  std::uint64_t quickest = UINT64_MAX;
  Extended sum = 0.0_ext;  // kept, so that the points are computed
  for (int batch = 0; batch < kBatches; ++batch) {
    const auto began = std::chrono::steady_clock::now();
    Extended t = 0.0_ext;
    for (std::uint32_t i = 0; i < kPoints; ++i) {
      Extended x;
      Extended y;
      RosePoint(own, t, x, y);
      sum = sum + x + y;
      t = t + spacing;
    }
    const auto took = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::steady_clock::now() - began)
                          .count();
    if (static_cast<std::uint64_t>(took) < quickest) quickest = static_cast<std::uint64_t>(took);
  }
  volatile bool kept = sum > 0.0_ext;
  (void)kept;
  return quickest / kPoints + 1;
}

}  // namespace

RunSize SizeOfRun(const RoseSettings& settings) {
  return {RoseSegments(settings.curve),
          PictureTicks(settings.cm_per_unit, settings.xmin, settings.ymin)};
}

SizeFault SizeFaultOf(const RoseSettings& settings) {
  const RunSize size = SizeOfRun(settings);
  if (size.segments > kMostSegments) {
    return {"step", "is too small: the curve would have " + CountText(size.segments) +
                        " segments, more than a run can count"};
  }
  if (size.ticks <= kMostTicks) return {};
  const std::string why = "the axes would have more than " + CountText(kMostTicks) + " ticks";
  // The scale is at fault where a window of it has too many wherever it
  // lies, else the coordinate of the corner that makes the more.
  const Extended cm = settings.cm_per_unit;
  if (PictureTicks(cm, 0.0_ext, 0.0_ext) > kMostTicks) {
    return {"cm-per-unit", "is too small: " + why};
  }
  const bool x =
      PictureTicks(cm, settings.xmin, 0.0_ext) >= PictureTicks(cm, 0.0_ext, settings.ymin);
  return {x ? "xmin" : "ymin", "is too far from 0: " + why};
}

std::uint64_t EstimatedSeconds(const RunSize& size, const RoseCurve& curve, bool plotting) {
  // A segment drawn on the screen takes about one and a half times its
  // point, a tick, with no point to compute, about a quarter of one (runs
  // of --png here: 0.58 us a segment, 85 ns a tick, against 0.41 us a
  // point measured so). Written to the plot, each takes three writes, some
  // 2 us more to a file on a local disk: a constant, measured so; a port is
  // slower still.
  constexpr std::uint64_t kPlotNanoseconds = 2000;
  const std::uint64_t point = NanosecondsPerPoint(curve);
  const std::uint64_t plot = plotting ? kPlotNanoseconds : 0;
  __extension__ using Wide = unsigned __int128;
  const Wide nanoseconds =
      Wide{size.segments} * (point * 3 / 2 + plot) + Wide{size.ticks} * (point / 4 + plot);
  const Wide seconds = nanoseconds / 1'000'000'000;
  return seconds > UINT64_MAX ? UINT64_MAX : static_cast<std::uint64_t>(seconds);
}

std::string LongRunNotice(const RoseSettings& settings) {
  // Below this much work no run is long even at 25 us a segment (under an
  // emulator and the sanitizers): the speed is not measured.
  constexpr std::uint64_t kFewSegments = 200'000;
  const RunSize size = SizeOfRun(settings);
  if (size.segments < kFewSegments && size.ticks < kFewSegments) return {};
  const std::uint64_t seconds = EstimatedSeconds(size, settings.curve, settings.plotter_on);
  if (seconds < kLongRunSeconds) return {};
  // The ticks are told too where they are many: on a slow machine, with
  // the plot, they alone can take seconds.
  std::string what = CountText(size.segments) + " segments";
  if (size.ticks >= kFewSegments) what += " and " + CountText(size.ticks) + " ticks";
  return what + ": about " + DurationText(seconds) + " at this machine's speed";
}

PlotSummary MeasuredPlot(const RoseSettings& settings) {
  RoseSettings measured = settings;
  measured.plot_name = "NUL";
  measured.plotter_on = true;
  measured.line = {};
  PlotMeasure measure;
  measure.only = true;
  SetPlotCopy(&measure);
  CaptureDriver capture;
  SelectGraphicsDriver(&capture);
  RunRosePlot(measured);
  SetPlotCopy(nullptr);
  return measure.Summary();
}

}  // namespace rose
