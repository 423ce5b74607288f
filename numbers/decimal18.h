// A real's decimal digits, read from its exact binary value: 18 of them,
// the digits the legend's world bounds and scale are written from, or the
// fewest that read back as the same real, those of the curve's a and m.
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

// The most significant digits the shortest form needs: 21 tell every two
// extended reals apart.
constexpr int kShortestDecimalMaxDigits = 21;

// The fewest significant decimal digits that, read back to the nearest
// extended real, give the value again: the value is
// d.ddd × 10^exponent, its digits d; "0" and exponent 0 for zero.
struct ShortestDecimal {
  bool negative;  // the value is below zero; a negative zero is not
  ShortString<kShortestDecimalMaxDigits> digits;
  int exponent;  // the power of ten of the first digit
};

// The shortest form of a finite value; of those of its length, the nearest
// to the value. Not a number and the infinities have none: an invalid
// operation, run-time error 207.
void ToShortestDecimal(Extended value, ShortestDecimal& decimal);

}  // namespace rose
