// The coordinate axes and their tick marks.
#pragma once

#include "numbers/real48.h"

namespace rose {

// PenNumber := 8; the x axis from (XMin, 0) to (XMax, 0), then the y axis
// from (0, YMin) to (0, YMax), on the plotter between "PW0.1" and "PW".
void DrawAxes();
// PenNumber := 7; major and minor ticks on both axes, counted outwards from
// the origin in steps of the two step lengths, major ones major_half long
// on each side, minor ones a third of that; finally PenNumber := 15. A step
// of 0 or less draws no ticks for its runs.
void DrawTicks(Real48 major_half, Real48 minor_step, Real48 major_step);

}  // namespace rose
