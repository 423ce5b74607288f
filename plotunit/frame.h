// The frame: the outline of the world window, and the rectangle operations
// it is drawn with.
#pragma once

#include "numbers/extended.h"
#include "plotunit/records.h"

namespace rose {

// PenNumber := 8; outlines the world window, on the plotter between "PW0.1"
// and "PW".
void DrawFrame();
// Outlines r on the screen and, with plotter output on, on the plotter. Only
// the two corners are mapped, each clamped to the window on its own.
void WorldRectangle(WorldRect r, Int16 colour);
// Outlines r on the screen from (left, bottom) along the bottom edge first.
void ScreenRectangle(DeviceRect r, Int16 colour);

}  // namespace rose
