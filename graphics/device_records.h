// Device coordinates: the 16-bit positions of screen pixels and of plotter
// units, shared by the screen, the plotter and the world plotting unit.
#pragma once

#include "numbers/integers.h"

namespace rose {

// A point in device units: screen pixels (y grows downwards) or plotter
// units (y grows upwards).
struct DevicePoint {
  Int16 x, y;
  friend bool operator==(const DevicePoint&, const DevicePoint&) = default;
};

// A device rectangle. bottom is the device y of the edge where the world's
// smallest y lies, top that of the largest: on the screen bottom is the
// larger number, on the plotter the smaller.
struct DeviceRect {
  Int16 left, bottom, right, top;
  friend bool operator==(const DeviceRect&, const DeviceRect&) = default;
};

}  // namespace rose
