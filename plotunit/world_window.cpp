#include "plotunit/world_window.h"

#include "plotunit/private/unit_state.h"

namespace rose {

namespace {

// The window's height to its width, the quotient rounded once.
constexpr Extended kHeightPerWidth = 7910.0_ext / 10860.0_ext;
// Half the window's height on paper, in centimetres: the window is 19.7 cm
// high at any scale.
constexpr Extended kHalfHeightCm = 9.85_ext;

// The window's width and height at the scale.
void WindowRanges(Extended CmPerUnit, Extended& x_range, Extended& y_range) {
  // A CmPerUnit of 0 divides by zero here: the error stop 200.
  const Extended half_width = kHalfHeightCm / (CmPerUnit * kHeightPerWidth);
  const Extended half_height = kHalfHeightCm / CmPerUnit;
  x_range = half_width * kTwo;
  y_range = half_height * kTwo;
}

}  // namespace

WorldRect WorldWindowFor(Extended CmPerUnit, Extended xmin, Extended ymin) {
  Extended x_range;
  Extended y_range;
  WindowRanges(CmPerUnit, x_range, y_range);
  return {xmin, ymin, x_range + xmin, y_range + ymin};
}

void SetWorldWindow(Extended CmPerUnit) {
  WindowRanges(CmPerUnit, State.XRange, State.YRange);
  State.XMax = State.XRange + State.XMin;
  State.YMax = State.YRange + State.YMin;
  State.ClipRect = {State.XMin, State.YMin, State.XMax, State.YMax};
}

}  // namespace rose
