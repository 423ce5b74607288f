#include "plotunit/fitting.h"

#include "numbers/extended.h"
#include "plotter/plotter_state.h"
#include "plotunit/private/unit_state.h"
#include "system/run_error.h"

namespace rose {

namespace {

// Which way a device's y grows: the screen's downwards, the plotter's up.
enum class DeviceY { kDown, kUp };

// Areas and origins are 32-bit sums. One that leaves the 32-bit range cannot
// be held, and ends the program as a Trunc outside that range does. Inlined,
// so that the stop names the fitting that overflowed.
[[gnu::always_inline]] inline Int32 Add32(Int32 a, Int32 b) {
  Int32 sum;
  if (__builtin_add_overflow(a, b, &sum)) RunError(kInvalidOperation);
  return sum;
}
[[gnu::always_inline]] inline Int32 Sub32(Int32 a, Int32 b) {
  Int32 difference;
  if (__builtin_sub_overflow(a, b, &difference)) RunError(kInvalidOperation);
  return difference;
}

// The distance from one edge to another as a 16-bit difference, widened.
Extended Span(Int16 from, Int16 to) { return Low16(Int32{to} - Int32{from}); }

// Fits the world window into v. aspect is a device unit's width over its
// height; for square units it is 1, and multiplying or dividing by it
// changes nothing, bit for bit.
void FitInto(DeviceRect v, Extended aspect, DeviceY y, Extended& scale_x, Extended& scale_y,
             DeviceRect& area, Extended& origin_x, Extended& origin_y) {
  const Extended w = Span(v.left, v.right);
  const Extended h = y == DeviceY::kUp ? Span(v.bottom, v.top) : Span(v.top, v.bottom);
  const Extended p = w / h * aspect;
  const Extended q = State.XRange / State.YRange;
  if (p >= q) {
    // The window fills the height; the spare width is shared out.
    scale_y = h / State.YRange;
    scale_x = scale_y / aspect;
    const Int32 d = Trunc((w - scale_x * State.XRange) / kTwo);
    area = {Low16(Add32(v.left, d)), v.bottom, Low16(Sub32(v.right, d)), v.top};
  } else {
    // The window fills the width; the spare height is shared out.
    scale_x = w / State.XRange;
    scale_y = scale_x * aspect;
    const Int32 d = Trunc((h - scale_y * State.YRange) / kTwo);
    if (y == DeviceY::kUp) {
      area = {v.left, Low16(Add32(v.bottom, d)), v.right, Low16(Sub32(v.top, d))};
    } else {
      area = {v.left, Low16(Sub32(v.bottom, d)), v.right, Low16(Add32(v.top, d))};
    }
  }
  origin_x = Add32(area.left, Trunc(-State.XMin * scale_x));
  const Int32 up = Trunc(-State.YMin * scale_y);
  origin_y = y == DeviceY::kUp ? Add32(area.bottom, up) : Sub32(area.bottom, up);
}

}  // namespace

void SetScreenViewport() { State.ScreenViewport = {0, 479, 639, 0}; }

void SetPlotterViewport() {
  State.PlotterViewport = {0, 0, Plotter().PlotWidth, Plotter().PlotHeight};
}

void FitScreen() {
  State.XMax = State.XRange + State.XMin;
  State.YMax = State.YRange + State.YMin;
  FitInto(State.ScreenViewport, State.AspectRatio, DeviceY::kDown, State.ScreenScaleX,
          State.ScreenScaleY, State.ScreenArea, State.ScreenOriginX, State.ScreenOriginY);
}

void FitPlotter() {
  State.XMax = State.XRange + State.XMin;
  State.YMax = State.YRange + State.YMin;
  FitInto(State.PlotterViewport, 1.0_ext, DeviceY::kUp, State.PlotterScaleX, State.PlotterScaleY,
          State.PlotterArea, State.PlotterOriginX, State.PlotterOriginY);
}

void FitDevices() {
  FitScreen();
  if (State.PlotterOn) FitPlotter();
}

}  // namespace rose
