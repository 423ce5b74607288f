// The numbers of the legend: a fixed-point decimal with one digit after the
// point, right-aligned in five characters, read from the value's 18-digit
// decimal form.
#pragma once

#include <cstdint>

#include "numbers/extended.h"
#include "system/short_string.h"

namespace rose {

// A real to 18 significant decimal digits: its magnitude is about
// digits * 10^(exponent - 17), with digits from 10^17 to 10^18 - 1, or 0 for
// zero (exponent 0 then).
struct Decimal18 {
  bool negative;  // the value is below zero; a negative zero is not
  std::uint64_t digits;
  int exponent;  // the power of ten of the first digit
};

// The 18-digit form of a finite value, rounded to nearest with ties to even
// from its exact binary value. Not a number and the infinities have none:
// an invalid operation, run-time error 207.
void ToDecimal18(Extended value, Decimal18& decimal);

// The legend's text of a number: the 18 digits rounded to one place after the
// point, half away from zero; "-" in front of a negative value even when it
// rounds to 0.0; at least one digit before the point; spaces in front up to
// five characters; a longer text kept up to ten characters and cut there.
ShortString<10> FormatLegendNumber(Extended value);

}  // namespace rose
