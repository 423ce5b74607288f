#include "plotunit/axes.h"

#include <utility>

#include "graphics/graph.h"
#include "plotter/hpgl.h"
#include "plotter/plotter_state.h"
#include "plotunit/mapping.h"
#include "plotunit/pen.h"
#include "plotunit/private/unit_state.h"

namespace rose {

namespace {

// One unclipped line from a to b with the current pen: each end clamped to
// the window by the mapping, then drawn on the screen and the plotter.
void AxisLine(WorldPoint a, WorldPoint b) {
  DevicePoint screen{};
  DevicePoint plotter{};
  WorldToDevice(a, screen, plotter);
  ScreenMoveTo(screen);
  if (State.PlotterOn) PlotterMoveTo(Plotter().PlotFile, plotter);
  WorldToDevice(b, screen, plotter);
  ScreenLineTo(screen, State.PenNumber);
  if (State.PlotterOn) PlotterLineTo(Plotter().PlotFile, plotter, State.PenNumber);
}

// Which axis a run of ticks marks, and in which direction it counts.
enum class Axis { kX, kY };
enum class Direction { kUp, kDown };

// How many ticks are drawn between two looks at the window's events and two
// reports of the progress.
constexpr std::uint64_t kTicksBetweenEvents = 4096;

TickProgress tick_progress = nullptr;
// The ticks of the picture being drawn: how many so far, of how many.
std::uint64_t ticks_done = 0;
std::uint64_t ticks_total = 0;

// The margins and lengths of the eight runs, from DrawTicks' arguments.
struct TickSizes {
  Extended big, small, margin, major, minor;
};

TickSizes SizesOf(Real48 major_half, Real48 minor_step, Real48 major_step) {
  constexpr Real48 kMargin = Real48Constant("0.001");
  constexpr Real48 kThird = Real48Ratio(1, 3);
  const Real48 minor_half = RoundToReal48(ToExtended(major_half) * ToExtended(kThird));
  return {ToExtended(major_half), ToExtended(minor_half), ToExtended(kMargin),
          ToExtended(major_step), ToExtended(minor_step)};
}

// The ticks of one run: those of its positions k x step, k = 0, 1, ...,
// that stay below the bound (the distance from 0 to the far end, less the
// margin).
std::uint64_t RunCount(Extended bound, Extended step) {
  if (!(step > 0.0_ext)) return 0;
  return CountUpTo(bound / step);
}

std::uint64_t SaturatingSum(std::uint64_t a, std::uint64_t b) {
  return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

// One run of ticks: v starts at 0 and steps away from it while it stays
// inside the bound, whose margin keeps the ticks off the window's edge. The
// bound is formed afresh for each test.
void TickRun(Axis axis, Direction direction, Extended step, Extended half, Extended margin) {
  // A step that does not move v away from 0 would never end the run.
  if (!(step > 0.0_ext)) return;
  Extended v = 0.0_ext;
  for (;;) {
    if (direction == Direction::kUp) {
      const Extended max = axis == Axis::kX ? State.XMax : State.YMax;
      if (!(v < max - margin)) return;
    } else {
      const Extended min = axis == Axis::kX ? State.XMin : State.YMin;
      if (!(v > min + margin)) return;
    }
    if (axis == Axis::kX) {
      AxisLine({v, -half}, {v, half});
    } else {
      AxisLine({-half, v}, {half, v});
    }
    const Extended next = direction == Direction::kUp ? v + step : v - step;
    // Past 2^64 steps a step no longer moves v: the run would never end.
    if (next == v) return;
    v = next;
    if (++ticks_done % kTicksBetweenEvents == 0) {
      CurrentGraphicsDriver().PumpEvents();
      if (tick_progress != nullptr) tick_progress(ticks_done, ticks_total);
    }
  }
}

}  // namespace

void DrawAxes() {
  if (State.PlotterOn) PlotterThinPen(Plotter().PlotFile);
  State.PenNumber = kDarkGray;
  AxisLine({State.XMin, 0.0_ext}, {State.XMax, 0.0_ext});
  AxisLine({0.0_ext, State.YMin}, {0.0_ext, State.YMax});
  if (State.PlotterOn) PlotterDefaultPenWidth(Plotter().PlotFile);
}

void DrawTicks(Real48 major_half, Real48 minor_step, Real48 major_step) {
  if (State.PlotterOn) PlotterThinPen(Plotter().PlotFile);
  const auto [big, small, margin, major, minor] = SizesOf(major_half, minor_step, major_step);
  State.PenNumber = kLightGray;
  ticks_done = 0;
  ticks_total = tick_progress == nullptr
                    ? 0
                    : TickCount({State.XMin, State.YMin, State.XMax, State.YMax}, major_half,
                                minor_step, major_step);
  TickRun(Axis::kX, Direction::kUp, major, big, margin);
  TickRun(Axis::kX, Direction::kUp, minor, small, margin);
  TickRun(Axis::kX, Direction::kDown, major, big, margin);
  TickRun(Axis::kX, Direction::kDown, minor, small, margin);
  TickRun(Axis::kY, Direction::kUp, major, big, margin);
  TickRun(Axis::kY, Direction::kUp, minor, small, margin);
  TickRun(Axis::kY, Direction::kDown, major, big, margin);
  // The last run keeps the minor half-length from the bottom edge, not the
  // margin of the others.
  TickRun(Axis::kY, Direction::kDown, minor, small, small);
  if (State.PlotterOn) PlotterDefaultPenWidth(Plotter().PlotFile);
  State.PenNumber = kWhite;
}

std::uint64_t TickCount(const WorldRect& window, Real48 major_half, Real48 minor_step,
                        Real48 major_step) {
  const auto [big, small, margin, major, minor] = SizesOf(major_half, minor_step, major_step);
  // The runs in the order of DrawTicks; towards the lower edges the bound
  // is the distance below 0, and the last run's margin is the minor
  // half-length.
  const Extended right = window.xmax - margin;
  const Extended left = -(window.xmin + margin);
  const Extended up = window.ymax - margin;
  const Extended down = -(window.ymin + margin);
  const Extended down_minor = -(window.ymin + small);
  const std::pair<Extended, Extended> runs[] = {{right, major}, {right, minor},     {left, major},
                                                {left, minor},  {up, major},        {up, minor},
                                                {down, major},  {down_minor, minor}};
  std::uint64_t count = 0;
  for (const auto& [bound, step] : runs) count = SaturatingSum(count, RunCount(bound, step));
  return count;
}

void SetTickProgress(TickProgress report) { tick_progress = report; }

}  // namespace rose
