// The record types of the world plotting unit: world points and rectangles,
// beside the device records they are mapped to.
#pragma once

#include "graphics/device_records.h"
#include "numbers/extended.h"

namespace rose {

// A point in world units.
struct WorldPoint {
  Extended x, y;
};

// A rectangle in world units, lower-left corner first.
struct WorldRect {
  Extended xmin, ymin, xmax, ymax;
};

}  // namespace rose
