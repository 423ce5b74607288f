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
// The longest text of TypedLegendNumber: a sign, 21 digits, the point, and
// up to four zeros after it or an exponent of six characters.
constexpr std::size_t kTypedNumberLength = 32;
// The curve's a and m as the user typed them, whatever the digits: the
// fewest decimal digits that read back as the same value, with at least one
// digit after the point; plain while 1e-4 <= |value| < 1e15 (and for zero),
// otherwise d.ddE+XX. So 2.25 is "2.25", 7 "7.0", 1e30 "1.0E+30", and a
// negative zero "0.0".
ShortString<kTypedNumberLength> TypedLegendNumber(Extended value);

}  // namespace rose
