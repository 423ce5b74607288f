// Number types of the program: the 80-bit extended real and the fixed-width
// integers of the drawing state, with the truncation that turns one into the
// other.
#pragma once

#include <cfloat>
#include <cstdint>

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

// Truncation toward zero to a 32-bit signed integer. A value outside the
// 32-bit range (or not a number) is an invalid operation: run-time error 207.
Int32 Trunc(Extended value);

// The low 16 bits of a 32-bit value, as a 16-bit device coordinate keeps them.
constexpr Int16 Low16(Int32 value) {
  return static_cast<Int16>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(value)));
}
