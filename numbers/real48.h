// The six-byte real: a sign, an 8-bit exponent biased by 129 and 39 stored
// fraction bits under a hidden leading 1, 40 significant bits in all. The
// tick lengths and steps are of this type; they take part in the extended
// arithmetic by being widened, which is exact, and a result is brought back
// by rounding to nearest.
//
// Range: the smallest magnitude is 2^-128 (about 2.9e-39), the largest just
// under 2^127 (about 1.7e38). There are no infinities, no NaNs and no
// subnormal numbers.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "numbers/decimal_extended.h"
#include "numbers/decimal_scan.h"
#include "numbers/extended.h"
#include "numbers/natural.h"

namespace rose {

// The layout in memory: byte 0 the biased exponent (0 for zero, whatever the
// other bytes hold), bytes 1 to 5 the fraction, least significant byte first,
// with the sign in the top bit of byte 5. Read as one little-endian 48-bit
// number: exponent in bits 0-7, fraction in bits 8-46, sign in bit 47.
struct Real48 {
  std::array<Byte, 6> bytes;
  friend bool operator==(const Real48&, const Real48&) = default;
};

constexpr int kReal48Bias = 129;
constexpr int kReal48FractionBits = 39;

// The six bytes as one little-endian 48-bit number.
constexpr std::uint64_t Real48Bits(Real48 r) {
  std::uint64_t bits = 0;
  for (int i = 5; i >= 0; --i) bits = bits << 8 | r.bytes[i];
  return bits;
}

// The real whose six bytes are the low 48 bits of bits, little-endian.
constexpr Real48 Real48FromBits(std::uint64_t bits) {
  Real48 r{};
  for (int i = 0; i < 6; ++i) r.bytes[i] = static_cast<Byte>(bits >> (8 * i));
  return r;
}

// The real (-1)^negative * significand * 2^(biased_exponent - 129 - 39), for
// a significand of 40 bits (2^39 to 2^40 - 1) and an exponent of 1 to 255.
constexpr Real48 Real48FromParts(bool negative, int biased_exponent, std::uint64_t significand) {
  std::uint64_t fraction = significand & ((std::uint64_t{1} << kReal48FractionBits) - 1);
  return Real48FromBits(std::uint64_t{negative} << 47 | fraction << 8 |
                        static_cast<std::uint64_t>(biased_exponent & 0xFF));
}

// The exact value as an extended real.
constexpr Extended ToExtended(Real48 r) {
  const std::uint64_t bits = Real48Bits(r);
  const int biased_exponent = static_cast<int>(bits & 0xFF);
  if (biased_exponent == 0) return 0.0_ext;
  const std::uint64_t fraction = (bits >> 8) & ((std::uint64_t{1} << kReal48FractionBits) - 1);
  Extended value = static_cast<Extended>(fraction | std::uint64_t{1} << kReal48FractionBits);
  // Scaling by two is exact; the scale stays within -167 .. 87 binary places.
  for (int e = biased_exponent - kReal48Bias - kReal48FractionBits; e > 0; --e) value *= 2.0_ext;
  for (int e = biased_exponent - kReal48Bias - kReal48FractionBits; e < 0; ++e) value *= 0.5_ext;
  return (bits >> 47) != 0 ? -value : value;
}

// The nearest six-byte real to an extended value; a value halfway between
// two of them goes to the one away from zero. A magnitude that rounds to
// 2^127 or more (an infinity as well) overflows: run-time error 205. One that
// rounds below 2^-128 underflows to zero, and zero has no sign. Not a number
// is an invalid operation: run-time error 207.
Real48 RoundToReal48(Extended value);

// Compile-time conversion of constants. A text or a ratio that is not a
// valid constant of the type, or lies beyond its range, stops the build at
// the call of Real48ConstantRejected below.
namespace real48_detail {

// Never defined: a constant that reaches it cannot be built.
[[noreturn]] void Real48ConstantRejected(const char* why);

using Exact = Natural<32>;

// The nearest real to numerator / denominator (ties to even), negated when
// negative. numerator and denominator are below 2^1900 and denominator is
// not zero.
consteval Real48 Nearest(bool negative, Exact numerator, Exact denominator) {
  if (numerator.IsZero()) return Real48{};
  // Scale so that the quotient has 62 or 63 bits: 40 to keep, the rest and
  // the remainder to round by.
  const int scale = AlignForQuotient(numerator, denominator, 63);
  const std::uint64_t quotient = DivideWithSmallQuotient(numerator, denominator);
  const bool inexact = !numerator.IsZero();
  int length = std::bit_width(quotient);
  const int dropped = length - (kReal48FractionBits + 1);
  std::uint64_t significand = quotient >> dropped;
  const std::uint64_t rest = quotient & ((std::uint64_t{1} << dropped) - 1);
  const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
  if (rest > half || (rest == half && (inexact || (significand & 1) != 0))) ++significand;
  if (significand >> (kReal48FractionBits + 1) != 0) {
    significand >>= 1;
    ++length;
  }
  // The value is 1.fraction * 2^(length - 1 - scale).
  const int biased_exponent = length - 1 - scale + kReal48Bias;
  if (biased_exponent < 1) return Real48{};
  if (biased_exponent > 255) Real48ConstantRejected("beyond the range of the six-byte real");
  return Real48FromParts(negative, biased_exponent, significand);
}

}  // namespace real48_detail

// The nearest six-byte real to a decimal constant, read exactly from its
// text and rounded once, ties to even: an optional '-', digits with an
// optional '.' and fraction, an optional exponent ("e-3"). Magnitudes that
// round below 2^-128 give zero.
consteval Real48 Real48Constant(std::string_view text) {
  using real48_detail::Exact;
  using real48_detail::Real48ConstantRejected;
  const NumberText scanned = ScanNumber(text);
  if (scanned.hexadecimal)
    Real48ConstantRejected("a constant is a decimal number and nothing more");
  // The digits as one integer, and the power of ten that scales it.
  decimal_detail::DecimalDigits<Exact::kWords> read =
      decimal_detail::ReadDecimalDigits<Exact::kWords>(scanned, 400);
  if (read.dropped) Real48ConstantRejected("more than 400 significant digits");
  if (!scanned.HasDigits()) Real48ConstantRejected("a constant has digits");
  if (!scanned.ExponentComplete()) Real48ConstantRejected("an exponent has digits");
  const long exponent = scanned.Exponent();
  if (exponent > 10000 || exponent < -10000) Real48ConstantRejected("an exponent beyond 10000");
  if (!scanned.rest.empty()) {
    Real48ConstantRejected("a constant is a decimal number and nothing more");
  }
  if (read.digits.IsZero()) return Real48{};
  // The value lies in [10^(power + kept - 1), 10^(power + kept)): far outside
  // the range the answer is known without the division.
  if (read.power + read.kept < -39) return Real48{};
  if (read.power + read.kept - 1 > 38) {
    Real48ConstantRejected("beyond the range of the six-byte real");
  }
  Exact scale(1);
  if (read.power >= 0) {
    read.digits.MultiplyByPowerOfTen(static_cast<int>(read.power));
  } else {
    scale.MultiplyByPowerOfTen(static_cast<int>(-read.power));
  }
  return real48_detail::Nearest(scanned.negative, read.digits, scale);
}

// The nearest six-byte real to numerator / denominator, ties to even: for
// constants such as 1/3 that have no finite decimal form.
consteval Real48 Real48Ratio(std::int64_t numerator, std::int64_t denominator) {
  if (denominator == 0) real48_detail::Real48ConstantRejected("a ratio with a zero denominator");
  const bool negative = (numerator < 0) != (denominator < 0) && numerator != 0;
  auto magnitude = [](std::int64_t v) {
    return v < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  };
  return real48_detail::Nearest(negative, real48_detail::Exact(magnitude(numerator)),
                                real48_detail::Exact(magnitude(denominator)));
}

}  // namespace rose
