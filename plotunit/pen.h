// Pen moves and lines: in world coordinates, clipped to the world window and
// drawn on the screen and, with plotter output on, on the plotter; and on
// screen pixels already mapped.
#pragma once

#include "numbers/extended.h"
#include "plotunit/records.h"

namespace rose {

// MoveTo(p.x, p.y) on the screen.
void ScreenMoveTo(DevicePoint p);
// SetColor(colour), then LineTo(p.x, p.y) on the screen.
void ScreenLineTo(DevicePoint p, Int16 colour);
// Moves the pen to p, clamped into the window, on screen and plotter;
// SegmentVisible tells whether p lies in the window; CurrentPoint := p.
void WorldMoveTo(WorldPoint p);
// Draws the part of a-b inside the window in colour, on screen and plotter;
// CurrentPoint := b as given, also when b lies outside the window.
void WorldLineTo(WorldPoint a, WorldPoint b, Int16 colour);

}  // namespace rose
