// The coordinate axes and their tick marks.
#pragma once

#include <cstdint>

#include "numbers/real48.h"
#include "plotunit/records.h"

namespace rose {

// PenNumber := 8; the x axis from (XMin, 0) to (XMax, 0), then the y axis
// from (0, YMin) to (0, YMax), on the plotter between "PW0.1" and "PW".
void DrawAxes();
// PenNumber := 7; major and minor ticks on both axes, counted outwards from
// the origin in steps of the two step lengths, major ones major_half long
// on each side, minor ones a third of that; finally PenNumber := 15. A step
// of 0 or less draws no ticks for its runs.
// A run ends where its next position would be its last (a step too small
// for the position to move), so that no run is endless.
void DrawTicks(Real48 major_half, Real48 minor_step, Real48 major_step);

// How many ticks DrawTicks draws in the window, counted without drawing: each
// run's count from its bound and its step. Exact while the positions are
// whole multiples of the steps below 2^64, as those of whole steps are;
// about as many otherwise. UINT64_MAX when they are more than that.
std::uint64_t TickCount(const WorldRect& window, Real48 major_half, Real48 minor_step,
                        Real48 major_step);

// Told how many ticks are drawn of how many, every few thousand ticks:
// the program's progress. nullptr tells nobody.
using TickProgress = void (*)(std::uint64_t done, std::uint64_t total);
void SetTickProgress(TickProgress report);

}  // namespace rose
