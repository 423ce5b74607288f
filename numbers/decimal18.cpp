#include "numbers/decimal18.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <string_view>

#include "numbers/decimal_extended.h"
#include "numbers/natural.h"
#include "system/run_error.h"

namespace rose {

namespace {

// Room (16,704 bits) for the whole extended range: up to 2^16384 for the
// largest values, and for the smallest subnormal (2^-16445) its 64-bit
// significand times 10^4969, and a remainder times 100.
using Exact = Natural<261>;

constexpr std::uint64_t kPowersOfTen[] = {1u,
                                          10u,
                                          100u,
                                          1000u,
                                          10000u,
                                          100000u,
                                          1000000u,
                                          10000000u,
                                          100000000u,
                                          1000000000u,
                                          10000000000u,
                                          100000000000u,
                                          1000000000000u,
                                          10000000000000u,
                                          100000000000000u,
                                          1000000000000000u,
                                          10000000000000000u,
                                          100000000000000000u,
                                          1000000000000000000u,
                                          10000000000000000000u};

// The most digits one 64-bit quotient holds.
constexpr int kWordDigits = 19;

// A magnitude to count significant digits, rounded to nearest with ties to
// even: high holds the first min(count, 19) of them, low the rest (up to
// two), and the first digit's power of ten is exponent.
struct RoundedDigits {
  std::uint64_t high;
  std::uint64_t low;
  int exponent;
};

// floor(significand * 2^binary_exponent * 10^(count - 1 - k)), split as in
// RoundedDigits, with the comparison of what is left over with one half: -1
// below, 0 exactly half, 1 above.
struct Scaled {
  std::uint64_t high;
  std::uint64_t low;
  int rest_against_half;
};

Scaled ScaleToDigits(std::uint64_t significand, int binary_exponent, int k, int count) {
  const int first = std::min(count, kWordDigits);
  Exact numerator(significand);
  Exact denominator(1);
  if (binary_exponent >= 0) {
    numerator.ShiftLeft(binary_exponent);
  } else {
    denominator.ShiftLeft(-binary_exponent);
  }
  if (k <= first - 1) {
    numerator.MultiplyByPowerOfTen(first - 1 - k);
  } else {
    denominator.MultiplyByPowerOfTen(k - first + 1);
  }
  Scaled scaled;
  scaled.high = DivideWithSmallQuotient(numerator, denominator);
  scaled.low = 0;
  if (count > first) {
    numerator.MultiplyByPowerOfTen(count - first);
    scaled.low = DivideWithSmallQuotient(numerator, denominator);
  }
  numerator.ShiftLeft(1);
  scaled.rest_against_half = Compare(numerator, denominator);
  return scaled;
}

// A magnitude of significand * 2^binary_exponent, not zero, to count digits
// (1 to 21).
RoundedDigits RoundToDigits(std::uint64_t significand, int binary_exponent, int count) {
  const int first = std::min(count, kWordDigits);
  const std::uint64_t low_limit = kPowersOfTen[count - first];
  // The magnitude lies in [2^top, 2^(top + 1)), so the first digit's power
  // of ten is floor(top * log10 2) or one more. 78913 / 2^18 is log10 2 to
  // within 8e-7, which over the whole range of top puts the guess at most
  // one off. It is put right on the first digit alone, whose quotient then
  // has at most two digits, where 19 and one too many would not fit.
  const int top = binary_exponent + std::bit_width(significand) - 1;
  int k = (top * 78913) >> 18;
  std::uint64_t first_digit = ScaleToDigits(significand, binary_exponent, k, 1).high;
  while (first_digit >= 10) first_digit = ScaleToDigits(significand, binary_exponent, ++k, 1).high;
  while (first_digit < 1) first_digit = ScaleToDigits(significand, binary_exponent, --k, 1).high;
  const Scaled scaled = ScaleToDigits(significand, binary_exponent, k, count);
  RoundedDigits rounded{scaled.high, scaled.low, k};
  const bool odd = ((count > first ? scaled.low : scaled.high) & 1) != 0;
  if (scaled.rest_against_half > 0 || (scaled.rest_against_half == 0 && odd)) {
    if (count == first) {
      ++rounded.high;
    } else if (++rounded.low == low_limit) {
      rounded.low = 0;
      ++rounded.high;
    }
    if (rounded.high == kPowersOfTen[first]) {  // 99...9.5 rounds up to the next power of ten
      rounded.high = kPowersOfTen[first - 1];
      ++rounded.exponent;
    }
  }
  return rounded;
}

// The stored fields of a finite value; not a number and the infinities stop
// the program with an invalid operation, run-time error 207.
ExtendedBits FiniteBits(Extended value) {
  const ExtendedBits parts = BitsOf(value);
  if (parts.biased_exponent == kExtendedMaxExponent) RunError(kInvalidOperation);
  return parts;
}

int BinaryExponent(const ExtendedBits& parts) {
  return std::max(parts.biased_exponent, 1) - kExtendedBias - 63;
}

}  // namespace

void ToDecimal18(Extended value, Decimal18& decimal) {
  const ExtendedBits parts = FiniteBits(value);
  decimal.negative = parts.negative && parts.significand != 0;
  decimal.digits = 0;
  decimal.exponent = 0;
  if (parts.significand == 0) return;
  const RoundedDigits rounded = RoundToDigits(parts.significand, BinaryExponent(parts), 18);
  decimal.digits = rounded.high;
  decimal.exponent = rounded.exponent;
}

void ToShortestDecimal(Extended value, ShortestDecimal& decimal) {
  const ExtendedBits parts = FiniteBits(value);
  decimal.negative = parts.negative && parts.significand != 0;
  decimal.digits.Assign("0");
  decimal.exponent = 0;
  if (parts.significand == 0) return;
  const ExtendedBits magnitude{false, parts.biased_exponent, parts.significand};
  // 21 significant digits tell every pair of extended reals apart, so the
  // search ends there at the latest.
  for (int count = 1; count <= kShortestDecimalMaxDigits; ++count) {
    const RoundedDigits rounded = RoundToDigits(parts.significand, BinaryExponent(parts), count);
    char text[kShortestDecimalMaxDigits + 8];
    char* end = std::to_chars(text, text + kShortestDecimalMaxDigits, rounded.high).ptr;
    const int low_digits = count - std::min(count, kWordDigits);
    for (int i = low_digits - 1; i >= 0; --i) {
      *end++ = static_cast<char>('0' + rounded.low / kPowersOfTen[i] % 10);
    }
    const std::string_view digits(text, static_cast<std::size_t>(end - text));
    // The digits read as an integer times a power of ten: d1...dn e(k - n + 1).
    char number[kShortestDecimalMaxDigits + 16];
    std::copy(digits.begin(), digits.end(), number);
    char* tail = number + digits.size();
    *tail++ = 'e';
    tail = std::to_chars(tail, number + sizeof number, rounded.exponent - count + 1).ptr;
    const ParsedDecimal back =
        ParseDecimal(std::string_view(number, static_cast<std::size_t>(tail - number)));
    if (back.bits == magnitude || count == kShortestDecimalMaxDigits) {
      decimal.digits.Assign(digits.substr(0, digits.find_last_not_of('0') + 1));
      decimal.exponent = rounded.exponent;
      return;
    }
  }
}

}  // namespace rose
