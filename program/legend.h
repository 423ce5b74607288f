// The legend: six lines naming the curve, its formula and parameters, the
// bounds of the world window and the scale, in the top left corner.
#pragma once

#include "program/rose_curve.h"

namespace rose {

// Builds the six lines from the curve's a and m and the drawing state, and
// writes them as a text block.
void DrawLegend(const RoseCurve& curve);

}  // namespace rose
