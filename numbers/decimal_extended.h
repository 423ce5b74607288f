// The text of a number to the nearest extended real, read exactly and
// rounded once (ties to even), in constant expressions and at run time
// alike: decimal texts for the command line and the constants, hexadecimal
// ones for the constants as well.
#pragma once

#include <string_view>

#include "numbers/decimal_scan.h"
#include "numbers/natural.h"
#include "numbers/soft_extended.h"

namespace rose {

struct ParsedDecimal {
  bool ok = false;         // the text is a number of the form read
  bool overflow = false;   // it rounds beyond the largest finite value: the bits are an infinity
  bool underflow = false;  // it is not zero and rounds to zero
  ExtendedBits bits{false, 0, 0};
};

namespace decimal_detail {

// Every halfway point between two extended reals has at most 11,515
// significant digits (the longest are those between subnormals, odd
// multiples of 2^-16446). Digits beyond the first kKeptDigits therefore
// only tell whether the value lies above what the kept ones say, never
// which side of a halfway point it is on.
constexpr int kKeptDigits = 11600;
// Room (55,232 bits) for 10^(kKeptDigits + 4952) and 66 bits more.
using Exact = Natural<863>;

// The digits of a decimal significand as one integer D, those from the first
// that is not zero up to a limit of them: the value is D * 10^power, and a
// little more when sticky.
template <int N>
struct DecimalDigits {
  Natural<N> digits;
  int kept = 0;          // digits kept, from the first that is not zero
  long power = 0;        // the exponent of the text not yet counted in
  bool dropped = false;  // there were digits beyond the limit
  bool sticky = false;   // one of those was not zero
};

template <int N>
constexpr DecimalDigits<N> ReadDecimalDigits(const NumberText& text, int limit) {
  DecimalDigits<N> read;
  text.ForEachDigit([&read, limit](int digit, bool fraction) {
    if (read.kept >= limit) {
      read.dropped = true;
      read.sticky = read.sticky || digit != 0;
      if (!fraction) ++read.power;
      return;
    }
    if (fraction) --read.power;
    if (digit != 0 || read.kept > 0) {
      ++read.kept;
      read.digits.MultiplyAdd(10, static_cast<std::uint64_t>(digit));
    }
  });
  read.power += text.Exponent();
  return read;
}

// A text of NumberForm::kDecimal.
constexpr ParsedDecimal DecimalToExtended(const NumberText& text) {
  ParsedDecimal result;
  result.ok = true;
  result.bits.negative = text.negative;
  DecimalDigits<Exact::kWords> read = ReadDecimalDigits<Exact::kWords>(text, kKeptDigits);
  if (read.digits.IsZero()) return result;
  // The value lies in [10^(power + kept - 1), 10^(power + kept)). The
  // largest finite value is about 1.19e4932; half the smallest subnormal
  // about 1.82e-4951.
  if (read.power + read.kept - 1 > 4932) {
    result.overflow = true;
    result.bits = {text.negative, kExtendedMaxExponent, kLeadingBit};
    return result;
  }
  if (read.power + read.kept <= -4951) {  // below 1e-4951: rounds to zero
    result.underflow = true;
    return result;
  }
  Exact& numerator = read.digits;
  Exact denominator(1);
  if (read.power >= 0) {
    numerator.MultiplyByPowerOfTen(static_cast<int>(read.power));
  } else {
    denominator.MultiplyByPowerOfTen(static_cast<int>(-read.power));
  }
  // A quotient of 63 or 64 bits, then three more from the remainder, and a
  // sticky bit for what is left: at least two bits below the 64 kept.
  const int scale = AlignForQuotient(numerator, denominator, 64);
  const std::uint64_t high = DivideWithSmallQuotient(numerator, denominator);
  numerator.ShiftLeft(3);
  const std::uint64_t low = DivideWithSmallQuotient(numerator, denominator);
  const bool sticky = read.sticky || !numerator.IsZero();
  const auto magnitude = (extended_detail::Wide{high} << 3) | low | extended_detail::Wide{sticky};
  const extended_detail::Rounded rounded =
      extended_detail::RoundToExtended(text.negative, -scale - 3, magnitude);
  result.bits = rounded.bits;
  result.overflow = rounded.conditions != 0;
  result.underflow = rounded.bits.significand == 0;
  return result;
}

// A text of NumberForm::kHexadecimal.
constexpr ParsedDecimal HexadecimalToExtended(const NumberText& text) {
  ParsedDecimal result;
  result.ok = true;
  result.bits.negative = text.negative;
  extended_detail::Wide digits = 0;
  long exponent = text.Exponent();
  bool sticky = false;
  text.ForEachDigit([&](int digit, bool fraction) {
    if (digits >> 116 == 0) {
      digits = digits << 4 | static_cast<unsigned>(digit);
      if (fraction) exponent -= 4;
    } else {
      sticky = sticky || digit != 0;
      if (!fraction) exponent += 4;
    }
  });
  if (digits == 0) return result;
  if (sticky) {
    digits = digits << 2 | 1;
    exponent -= 2;
  }
  if (exponent > 20000) exponent = 20000;
  if (exponent < -20000) exponent = -20000;
  const extended_detail::Rounded rounded =
      extended_detail::RoundToExtended(text.negative, static_cast<int>(exponent), digits);
  result.bits = rounded.bits;
  result.overflow = rounded.conditions != 0;
  result.underflow = rounded.bits.significand == 0;
  return result;
}

}  // namespace decimal_detail

// A decimal text, -?digits(.digits)?([eE][+-]?digits)?, to the nearest
// extended real; not ok for any other text.
constexpr ParsedDecimal ParseDecimal(std::string_view text) {
  const NumberText scanned = ScanNumber(text);
  if (scanned.Form() != NumberForm::kDecimal) return {};
  return decimal_detail::DecimalToExtended(scanned);
}

// A decimal or hexadecimal text (see NumberForm) to the nearest extended
// real; not ok for any other text.
constexpr ParsedDecimal ParseNumber(std::string_view text) {
  const NumberText scanned = ScanNumber(text);
  switch (scanned.Form()) {
    case NumberForm::kDecimal:
      return decimal_detail::DecimalToExtended(scanned);
    case NumberForm::kHexadecimal:
      return decimal_detail::HexadecimalToExtended(scanned);
    case NumberForm::kRefused:
      break;
  }
  return {};
}

}  // namespace rose
