// Line clipping by region codes (Cohen and Sutherland): a segment cut to a
// world rectangle, and whether any of it remains.
#pragma once

#include "numbers/extended.h"
#include "plotunit/records.h"

namespace rose {

// Region code flags: beyond which edges of the rectangle a point lies. A
// point on an edge or a corner is inside.
constexpr Byte kAbove = 8;
constexpr Byte kBelow = 4;
constexpr Byte kRight = 2;
constexpr Byte kLeft = 1;

// The region code of (x, y) against rect: at most one of above and below,
// at most one of right and left; 0 inside, boundary included.
void OutCode(Extended x, Extended y, Byte& code, WorldRect rect);
// Cuts the segment p0-p1 to rect in place, p0 first; visible tells whether
// any of it is left to draw. p0 and p1 may be one variable (a point alone).
void ClipLine(WorldPoint& p0, WorldPoint& p1, WorldRect rect, bool& visible);

}  // namespace rose
