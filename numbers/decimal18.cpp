#include "numbers/decimal18.h"

#include <algorithm>
#include <bit>

#include "numbers/natural.h"
#include "system/run_error.h"

namespace rose {

namespace {

// Room (16,704 bits) for the whole extended range: up to 2^16384 for the
// largest values, and for the smallest subnormal (2^-16445) its 64-bit
// significand times 10^4967.
using Exact = Natural<261>;

constexpr std::uint64_t kTen17 = 100000000000000000u;
constexpr std::uint64_t kTen18 = 10 * kTen17;

// floor(significand * 2^binary_exponent * 10^(17 - k)), with the comparison of
// what is left over with one half: -1 below, 0 exactly half, 1 above.
struct Scaled {
  std::uint64_t quotient;
  int rest_against_half;
};

Scaled ScaleToDigits(std::uint64_t significand, int binary_exponent, int k) {
  Exact numerator(significand);
  Exact denominator(1);
  if (binary_exponent >= 0) {
    numerator.ShiftLeft(binary_exponent);
  } else {
    denominator.ShiftLeft(-binary_exponent);
  }
  if (k <= 17) {
    numerator.MultiplyByPowerOfTen(17 - k);
  } else {
    denominator.MultiplyByPowerOfTen(k - 17);
  }
  Scaled scaled;
  scaled.quotient = DivideWithSmallQuotient(numerator, denominator);
  numerator.ShiftLeft(1);
  scaled.rest_against_half = Compare(numerator, denominator);
  return scaled;
}

}  // namespace

void ToDecimal18(Extended value, Decimal18& decimal) {
  const ExtendedBits parts = BitsOf(value);
  if (parts.biased_exponent == kExtendedMaxExponent) RunError(kInvalidOperation);
  decimal.negative = parts.negative && parts.significand != 0;
  decimal.digits = 0;
  decimal.exponent = 0;
  if (parts.significand == 0) return;
  const int binary_exponent = std::max(parts.biased_exponent, 1) - kExtendedBias - 63;
  // The magnitude lies in [2^top, 2^(top + 1)), so the first digit's power
  // of ten is floor(top * log10 2) or one more. 78913 / 2^18 is log10 2 to
  // within 8e-7, which over the whole range of top puts the guess at most
  // one off; the quotient then has 17 or 19 digits and the guess is put
  // right.
  const int top = binary_exponent + std::bit_width(parts.significand) - 1;
  int k = (top * 78913) >> 18;
  Scaled scaled = ScaleToDigits(parts.significand, binary_exponent, k);
  while (scaled.quotient >= kTen18) {
    scaled = ScaleToDigits(parts.significand, binary_exponent, ++k);
  }
  while (scaled.quotient < kTen17) {
    scaled = ScaleToDigits(parts.significand, binary_exponent, --k);
  }
  std::uint64_t digits = scaled.quotient;
  if (scaled.rest_against_half > 0 || (scaled.rest_against_half == 0 && (digits & 1) != 0)) {
    ++digits;
  }
  if (digits == kTen18) {  // 99...9.5 rounds up to the next power of ten
    digits = kTen17;
    ++k;
  }
  decimal.digits = digits;
  decimal.exponent = k;
}

}  // namespace rose
