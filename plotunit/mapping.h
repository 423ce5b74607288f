// World-to-device mapping: a world point, clamped into the world window,
// as a screen pixel and a plotter position.
#pragma once

#include "plotunit/records.h"

namespace rose {

// The screen pixel of p, always written, and its plotter position, written
// only when plotter output is on (otherwise plotter is left as it was). Each
// coordinate of p is first clamped into the world window by itself.
void WorldToDevice(WorldPoint p, DevicePoint& screen, DevicePoint& plotter);

}  // namespace rose
