#include "program/rose_curve.h"

#include <bit>
#include <cstdint>

#include "graphics/graph.h"
#include "numbers/sin_cos.h"
#include "plotunit/drawing_state.h"
#include "plotunit/pen.h"
#include "program/progress.h"

namespace rose {

namespace {

constexpr Extended kTwoPi = 6.28318530717958647692528676655900577_ext;

// How many segments are drawn between two looks at the window's events, so
// that closing it interrupts a long curve even where every segment lies
// outside the window, and between two reports of the curve's progress.
constexpr std::uint64_t kSegmentsBetweenEvents = 4096;

// A whole number above zero as the extended real, exactly.
Extended ExactWhole(std::uint32_t n) {
  const int high = std::bit_width(n) - 1;
  return FromBits({false, 16383 + high, std::uint64_t{n} << (63 - high)});
}

}  // namespace

void RosePoint(const RoseCurve& curve, Extended t, Extended& x, Extended& y) {
  const Extended r = Cos(curve.m * t + curve.phase) * curve.a;
  x = Cos(t) * r;
  y = Sin(t) * r;
}

Extended RoseEnd(const RoseCurve& curve) {
  if (curve.turns == 1) return kTwoPi;
  return ExactWhole(static_cast<std::uint32_t>(curve.turns)) * kTwoPi;
}

std::uint64_t RoseSegments(const RoseCurve& curve) {
  if (!(curve.step > 0.0_ext)) return UINT64_MAX;
  return CountUpTo(RoseEnd(curve) / curve.step);
}

void DrawRose(const RoseCurve& curve) {
  const Extended end = RoseEnd(curve);
  Extended t = 0.0_ext;
  WorldPoint p{};
  RosePoint(curve, t, p.x, p.y);
  WorldMoveTo(p);
  // t is a running sum of the step; the first segment, at the move's own t,
  // has length zero.
  std::uint64_t segments = 0;
  const std::uint64_t all = RoseSegments(curve);
  const DrawingState& state = Drawing();
  while (t < end) {
    RosePoint(curve, t, p.x, p.y);
    WorldLineTo(state.CurrentPoint, p, state.PenNumber);
    t = t + curve.step;
    if (++segments % kSegmentsBetweenEvents == 0) {
      CurrentGraphicsDriver().PumpEvents();
      ReportProgress("the curve", segments, all);
    }
  }
}

}  // namespace rose
