#include "program/rose_curve.h"

#include "numbers/sin_cos.h"
#include "plotunit/drawing_state.h"
#include "plotunit/pen.h"

namespace rose {

namespace {
constexpr Extended kA = 3.5_ext;
constexpr Extended kM = 7.0_ext;
constexpr Extended kTwoPi = 6.28318530717958647692528676655900577_ext;
constexpr Extended kStep = 0.02_ext;
}  // namespace

void RosePoint(Extended t, Extended& x, Extended& y) {
  const Extended r = Cos(kM * t) * kA;
  x = Cos(t) * r;
  y = Sin(t) * r;
}

void DrawRose() {
  Extended t = 0.0_ext;
  WorldPoint p{};
  RosePoint(t, p.x, p.y);
  WorldMoveTo(p);
  // t is a running sum of the step; the first segment, at the move's own t,
  // has length zero.
  while (t < kTwoPi) {
    RosePoint(t, p.x, p.y);
    WorldLineTo(State.CurrentPoint, p, State.PenNumber);
    t = t + kStep;
  }
}

}  // namespace rose
