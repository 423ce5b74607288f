// Decimal text to the nearest extended real, read exactly and rounded once
// (ties to even), in constant expressions and at run time alike.
#pragma once

#include <string_view>

#include "numbers/big_unsigned.h"
#include "numbers/soft_extended.h"

namespace rose {

struct ParsedDecimal {
  bool ok;        // the text is a decimal number: -?digits(.digits)?([eE][+-]?digits)?
  bool overflow;  // it rounds beyond the largest finite value: the bits are an infinity
  ExtendedBits bits;
};

namespace decimal_detail {

// Every halfway point between two extended reals has at most 11,515
// significant digits (the longest are those between subnormals, odd
// multiples of 2^-16446). Digits beyond the first kKeptDigits therefore
// only tell whether the value lies above what the kept ones say, never
// which side of a halfway point it is on.
constexpr int kKeptDigits = 11600;
// Room for 10^(kKeptDigits + 4952) and 66 bits more.
using Exact = BigUnsigned<55200>;

}  // namespace decimal_detail

constexpr ParsedDecimal ParseDecimal(std::string_view text) {
  using decimal_detail::Exact;
  ParsedDecimal result{false, false, {false, 0, 0}};
  std::size_t at = 0;
  const bool negative = at < text.size() && text[at] == '-';
  if (negative) ++at;
  result.bits.negative = negative;
  auto is_digit = [&text](std::size_t i) {
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
  };
  // The kept digits as one integer D, the value D * 10^power (plus a little
  // when sticky).
  Exact digits;
  int significant = 0;  // digits kept, from the first that is not zero
  long power = 0;
  bool sticky = false;
  auto read_digits = [&](bool fraction) {
    const std::size_t first = at;
    for (; is_digit(at); ++at) {
      const int digit = text[at] - '0';
      if (significant >= decimal_detail::kKeptDigits) {
        sticky = sticky || digit != 0;
        if (!fraction) ++power;
        continue;
      }
      if (fraction) --power;
      if (digit != 0 || significant > 0) {
        ++significant;
        digits.MultiplyAdd(10, static_cast<std::uint32_t>(digit));
      }
    }
    return at > first;
  };
  if (!read_digits(false)) return result;
  if (at < text.size() && text[at] == '.') {
    ++at;
    if (!read_digits(true)) return result;
  }
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    const bool negative_exponent = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    if (!is_digit(at)) return result;
    long exponent = 0;
    for (; is_digit(at); ++at) {
      if (exponent < 100000000) exponent = exponent * 10 + (text[at] - '0');
    }
    power += negative_exponent ? -exponent : exponent;
  }
  if (at != text.size()) return result;
  result.ok = true;
  if (digits.IsZero()) return result;
  // The value lies in [10^(power + significant - 1), 10^(power + significant)).
  // The largest finite value is about 1.19e4932; half the smallest subnormal
  // about 1.82e-4951.
  if (power + significant - 1 > 4932) {
    result.overflow = true;
    result.bits = {negative, kExtendedMaxExponent, kLeadingBit};
    return result;
  }
  if (power + significant <= -4951) return result;  // below 1e-4951: rounds to zero
  Exact numerator = digits;
  Exact denominator(1);
  if (power >= 0) {
    numerator.MultiplyByPowerOfTen(static_cast<int>(power));
  } else {
    denominator.MultiplyByPowerOfTen(static_cast<int>(-power));
  }
  // A quotient of 63 or 64 bits, then three more from the remainder, and a
  // sticky bit for what is left: at least two bits below the 64 kept.
  const int scale = AlignForQuotient(numerator, denominator, 64);
  const std::uint64_t high = DivideWithSmallQuotient(numerator, denominator);
  numerator.ShiftLeft(3);
  const std::uint64_t low = DivideWithSmallQuotient(numerator, denominator);
  sticky = sticky || !numerator.IsZero();
  const auto magnitude = (extended_detail::Wide{high} << 3) | low | extended_detail::Wide{sticky};
  const extended_detail::Rounded rounded =
      extended_detail::RoundToExtended(negative, -scale - 3, magnitude);
  result.bits = rounded.bits;
  result.overflow = rounded.conditions != 0;
  return result;
}

}  // namespace rose
