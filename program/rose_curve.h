// The rose curve R = a cos(m t), traced for t from 0 while t < turns × 2 pi;
// the program's own is a = 3.5, m = 7, one turn, t 0.02 apart.
#pragma once

#include <cstdint>

#include "numbers/extended.h"

namespace rose {

struct RoseCurve {
  Extended a;                // the amplitude: negative mirrors the curve, 0 is the origin's point
  Extended m;                // the frequency: 0 is a circle
  Int16 turns;               // of 2 pi, from 1 to 1000
  Extended step;             // of t, greater than zero
  Extended phase = 0.0_ext;  // added to m * t: R = a cos(m t + P)
};

// The curve's point for the parameter t.
void RosePoint(const RoseCurve& curve, Extended t, Extended& x, Extended& y);
// The end of t: the extended 2 pi for one turn, else turns × 2 pi rounded
// once.
Extended RoseEnd(const RoseCurve& curve);
// How many segments DrawRose draws, counted without drawing: the steps
// k = 0, 1, ... with k x step below the end, the first segment's of length
// zero among them. About as many as the running sum of t makes (its
// roundings move the last one at most), UINT64_MAX when they are more.
std::uint64_t RoseSegments(const RoseCurve& curve);
// Traces the curve as one move and a polyline of segments a step apart in
// t, with the current pen.
void DrawRose(const RoseCurve& curve);

}  // namespace rose
