#include "plotunit/mapping.h"

#include "plotunit/private/unit_state.h"

namespace rose {

namespace {

// A half (a single-precision constant of the program, exact in extended
// precision): screen positions are rounded, plotter positions truncated.
constexpr Extended kHalf = 0.5_ext;

}  // namespace

void WorldToDevice(WorldPoint p, DevicePoint& screen, DevicePoint& plotter) {
  Extended x = p.x;
  Extended y = p.y;
  if (State.XMin > x) x = State.XMin;
  if (x > State.XMax) x = State.XMax;
  if (State.YMin > y) y = State.YMin;
  if (y > State.YMax) y = State.YMax;
  screen.x = Low16(Trunc(State.ScreenScaleX * x + State.ScreenOriginX + kHalf));
  screen.y = Low16(Trunc(State.ScreenOriginY - State.ScreenScaleY * y + kHalf));
  if (State.PlotterOn) {
    plotter.x = Low16(Trunc(State.PlotterScaleX * x + State.PlotterOriginX));
    plotter.y = Low16(Trunc(State.PlotterScaleY * y + State.PlotterOriginY));
  }
}

}  // namespace rose
