// The rose curve R = a cos(m t), a = 3.5, m = 7, traced for t from 0 to 2 pi.
#pragma once

#include "numbers/extended.h"

namespace rose {

// The curve's point for the parameter t.
void RosePoint(Extended t, Extended& x, Extended& y);
// Traces the curve as one move and a polyline of segments 0.02 apart in t,
// with the current pen.
void DrawRose();

}  // namespace rose
