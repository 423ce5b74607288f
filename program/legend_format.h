// The numbers of the legend: a fixed-point decimal with one digit after the
// point, right-aligned in five characters, read from the value's 18-digit
// decimal form.
#pragma once

#include "numbers/extended.h"
#include "system/short_string.h"

namespace rose {

// The legend's text of a number: the 18 digits rounded to one place after the
// point, half away from zero; "-" in front of a negative value even when it
// rounds to 0.0; at least one digit before the point; spaces in front up to
// five characters; a longer text kept up to ten characters and cut there.
ShortString<10> FormatLegendNumber(Extended value);
// The same text without the spaces in front.
ShortString<10> UnpaddedLegendNumber(Extended value);

}  // namespace rose
