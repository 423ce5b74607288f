#include "plotunit/world_window.h"

#include "plotunit/private/unit_state.h"

namespace rose {

namespace {

// The window's height to its width, the quotient rounded once.
constexpr Extended kHeightPerWidth = 7910.0_ext / 10860.0_ext;
// Half the window's height on paper, in centimetres: the window is 19.7 cm
// high at any scale.
constexpr Extended kHalfHeightCm = 9.85_ext;

}  // namespace

void SetWorldWindow(Extended CmPerUnit) {
  // A CmPerUnit of 0 divides by zero here: the error stop 200.
  const Extended half_width = kHalfHeightCm / (CmPerUnit * kHeightPerWidth);
  const Extended half_height = kHalfHeightCm / CmPerUnit;
  State.XRange = half_width * kTwo;
  State.YRange = half_height * kTwo;
  State.XMax = State.XRange + State.XMin;
  State.YMax = State.YRange + State.YMin;
  State.ClipRect = {State.XMin, State.YMin, State.XMax, State.YMax};
}

}  // namespace rose
