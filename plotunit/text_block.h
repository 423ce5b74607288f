// The text block: a few lines of text in the top left corner of the screen
// and, with plotter output on, as labels in the top left of the plot area.
#pragma once

#include <array>

#include "numbers/extended.h"
#include "system/short_string.h"

namespace rose {

// Up to ten lines of at most 80 characters; line 1 is element 0.
using TextLines = std::array<ShortString<80>, 10>;

// Writes lines 1 to count: on the screen at x = 1 from y = 0 down in steps of
// 10, colour 15; on the plotter at x = 20 from PlotHeight - 140 down in steps
// of 140, after the character size "SI,0.09,0.2". A count above 10 writes
// the ten lines there are; a count of 0 or less writes none.
void DrawTextBlock(TextLines lines, Int16 count);

}  // namespace rose
