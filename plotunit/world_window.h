// The world window: the rectangle of world coordinates that the picture
// shows, always of the shape of the A4 landscape plot area (10860 : 7910).
#pragma once

#include "numbers/extended.h"
#include "plotunit/records.h"

namespace rose {

// The window that SetWorldWindow makes of the scale and the lower-left
// corner, by the same steps, without setting it: for the counts of a run
// made before it draws.
WorldRect WorldWindowFor(Extended CmPerUnit, Extended xmin, Extended ymin);

// Sizes the window from the scale, its lower-left corner (XMin, YMin)
// already set: writes XRange, YRange, XMax, YMax and ClipRect.
void SetWorldWindow(Extended CmPerUnit);

}  // namespace rose
