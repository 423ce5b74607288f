// A real to 18 significant decimal digits, read from its exact binary value:
// the digits the legend's numbers are written from.
#pragma once

#include <cstdint>

#include "numbers/extended.h"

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

}  // namespace rose
