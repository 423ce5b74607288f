// Number types of the program: the 80-bit extended real and the fixed-width
// integers of the drawing state, with the truncation that turns one into the
// other.
#pragma once

#include <cfloat>
#include <cstdint>
#include <cstring>

#include "platform/run_error.h"

namespace rose {

// All real arithmetic is done in the x87 extended format: 64-bit significand,
// 15-bit exponent, every step rounded to nearest before the next.
static_assert(LDBL_MANT_DIG == 64, "the program needs the x87 80-bit long double");
static_assert(FLT_EVAL_METHOD == 0 || FLT_EVAL_METHOD == 2,
              "each long double step must be rounded as written");

using Extended = long double;
using Int16 = std::int16_t;
using Word = std::uint16_t;
using Int32 = std::int32_t;
using Byte = std::uint8_t;

// Two, by which the window's ranges are doubled and the fitting's spare room
// is halved. Scaling by two changes only the exponent, so both steps are
// exact and a range or a margin depends on the value it comes from alone.
inline constexpr Extended kTwo = 2.0L;

// Truncation toward zero to a 32-bit signed integer. A value outside the
// 32-bit range (or not a number) is an invalid operation: run-time error 207,
// at the place of the caller.
inline Int32 Trunc(Extended value) {
  // The open interval (-2^31 - 1, 2^31) holds exactly the values whose
  // truncation fits; the comparison is false for a NaN as well.
  if (!(value > -2147483649.0L && value < 2147483648.0L)) RunError(kInvalidOperation);
  // The x87's own truncating store would switch the rounding mode there and
  // back, which costs more than the rest of mapping a point. Instead, added
  // to 1.5 x 2^63 the value lands where the extended format holds whole
  // numbers only: the sum is the value rounded to nearest, and the low 32
  // bits of its significand are that whole number in two's complement. One
  // step toward zero undoes a rounding away from zero.
  constexpr Extended kShift = 0x1.8p63L;
  const Extended shifted = value + kShift;
  const Extended nearest = shifted - kShift;  // exact
  std::uint64_t significand;
  std::memcpy(&significand, &shifted, sizeof significand);
  auto whole = static_cast<std::uint32_t>(significand);
  if (value < 0.0L ? nearest < value : nearest > value) whole += value < 0.0L ? 1u : ~0u;
  return static_cast<Int32>(whole);
}

// The low 16 bits of a 32-bit value, as a 16-bit device coordinate keeps them.
constexpr Int16 Low16(Int32 value) {
  return static_cast<Int16>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(value)));
}

// An extended real as it is stored: the sign, the 15-bit exponent biased by
// 16383 (0 for zero and the subnormals, 0x7FFF for the infinities and
// not-a-number) and the 64-bit significand with its leading bit explicit. A
// finite value is significand * 2^(max(biased_exponent, 1) - 16383 - 63).
struct ExtendedBits {
  bool negative;
  int biased_exponent;
  std::uint64_t significand;
};

inline ExtendedBits BitsOf(Extended value) {
  unsigned char bytes[sizeof(Extended)];
  std::memcpy(bytes, &value, sizeof bytes);
  std::uint64_t significand;
  std::uint16_t sign_exponent;
  std::memcpy(&significand, bytes, sizeof significand);
  std::memcpy(&sign_exponent, bytes + 8, sizeof sign_exponent);
  return {(sign_exponent >> 15) != 0, sign_exponent & 0x7FFF, significand};
}

}  // namespace rose
