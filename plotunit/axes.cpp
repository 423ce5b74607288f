#include "plotunit/axes.h"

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
    v = direction == Direction::kUp ? v + step : v - step;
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
  constexpr Real48 kMargin = Real48Constant("0.001");
  constexpr Real48 kThird = Real48Ratio(1, 3);
  if (State.PlotterOn) PlotterThinPen(Plotter().PlotFile);
  const Real48 minor_half = RoundToReal48(ToExtended(major_half) * ToExtended(kThird));
  State.PenNumber = kLightGray;
  const Extended big = ToExtended(major_half);
  const Extended small = ToExtended(minor_half);
  const Extended margin = ToExtended(kMargin);
  const Extended major = ToExtended(major_step);
  const Extended minor = ToExtended(minor_step);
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

}  // namespace rose
