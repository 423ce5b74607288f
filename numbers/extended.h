// The program's real: the 80-bit extended real, its real constants, and the
// truncation that turns it into a 32-bit integer.
//
// All real arithmetic is done in the x87 extended format: 64-bit
// significand, 15-bit exponent, every step rounded to nearest before the
// next. Where the compiler's long double is that format (x86) Extended is
// the long double and the FPU does the arithmetic; elsewhere, or when the
// build asks for it (ROSEPLOT_EXTENDED=soft), it is SoftExtended, the same
// format and the same results in software. The build says which by
// ROSEPLOT_SOFT_EXTENDED.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "numbers/decimal_extended.h"
#include "numbers/integers.h"
#include "numbers/soft_extended.h"
#include "system/run_error.h"

#ifndef ROSEPLOT_SOFT_EXTENDED
#error "the build names the extended real's kind: ROSEPLOT_SOFT_EXTENDED=0 or 1"
#endif

#if !ROSEPLOT_SOFT_EXTENDED
#include <cfloat>

#include "numbers/hardware_extended.h"
static_assert(FLT_EVAL_METHOD == 0 || FLT_EVAL_METHOD == 2,
              "each long double step must be rounded as written");
#endif

namespace rose {

#if ROSEPLOT_SOFT_EXTENDED
using Extended = SoftExtended;
#else
using Extended = long double;
#endif

// The stored fields of an extended real, and the real with given fields,
// bit for bit.
constexpr ExtendedBits BitsOf(Extended value) {
#if ROSEPLOT_SOFT_EXTENDED
  return value.Bits();
#else
  return ExtendedBitsOf(value);
#endif
}

constexpr Extended FromBits(ExtendedBits bits) {
#if ROSEPLOT_SOFT_EXTENDED
  return SoftExtended(bits);
#else
  return ToLongDouble(bits);
#endif
}

namespace numbers_detail {

// Never defined: a real constant that reaches it is not a number of the
// extended format, and the build stops there.
void RealConstantRejected();

// The characters of a real constant as written, without digit separators.
template <char... C>
struct ConstantText {
  char text[sizeof...(C)] = {};
  std::size_t size = 0;
  constexpr ConstantText() {
    for (char c : {C...}) {
      if (c != '\'') text[size++] = c;
    }
  }
  constexpr std::string_view View() const { return {text, size}; }
};

}  // namespace numbers_detail

// A real constant, rounded once from its text to the nearest extended real,
// while the program is built: 0.02_ext, 7910.0_ext, 0x1.8p63_ext, 2_ext. A
// text that is not a finite number of the format does not compile.
template <char... C>
consteval Extended operator""_ext() {
  constexpr numbers_detail::ConstantText<C...> constant;
  const ParsedDecimal parsed = ParseNumber(constant.View());
  if (!parsed.ok || parsed.overflow) numbers_detail::RealConstantRejected();
  return FromBits(parsed.bits);
}

// Two, by which the window's ranges are doubled and the fitting's spare room
// is halved. Scaling by two changes only the exponent, so both steps are
// exact and a range or a margin depends on the value it comes from alone.
inline constexpr Extended kTwo = 2.0_ext;

// Truncation toward zero to a 32-bit signed integer. A value outside the
// 32-bit range (or not a number) is an invalid operation: run-time error 207,
// at the place of the caller. The software type's own is in soft_extended.h.
#if !ROSEPLOT_SOFT_EXTENDED
inline Int32 Trunc(Extended value) {
  // The open interval (-2^31 - 1, 2^31) holds exactly the values whose
  // truncation fits; the comparison is false for a NaN as well.
  if (!(value > -2147483649.0_ext && value < 2147483648.0_ext)) RunError(kInvalidOperation);
  // The x87's own truncating store would switch the rounding mode there and
  // back, which costs more than the rest of mapping a point. Instead, added
  // to 1.5 x 2^63 the value lands where the extended format holds whole
  // numbers only: the sum is the value rounded to nearest, and the low 32
  // bits of its significand are that whole number in two's complement. One
  // step toward zero undoes a rounding away from zero.
  constexpr Extended kShift = 0x1.8p63_ext;
  const Extended shifted = value + kShift;
  const Extended nearest = shifted - kShift;  // exact
  auto whole = static_cast<std::uint32_t>(BitsOf(shifted).significand);
  if (value < 0.0_ext ? nearest < value : nearest > value) whole += value < 0.0_ext ? 1u : ~0u;
  return static_cast<Int32>(whole);
}
#endif

// The least whole number not below value, as a count: how many whole steps
// of a run fall below a bound of value steps. 0 for a value of 0 or less,
// or not a number; UINT64_MAX for a value beyond it. Exact: read from the
// stored fields, with no arithmetic that could fault.
constexpr std::uint64_t CountUpTo(Extended value) {
  const ExtendedBits bits = BitsOf(value);
  if (bits.negative || bits.significand == 0) return 0;
  if (bits.biased_exponent == 0x7FFF) {
    // Infinity counts past any count; a NaN is not a count at all.
    return bits.significand << 1 == 0 ? UINT64_MAX : 0;
  }
  // value = significand x 2^(exponent - 63): the whole part is the
  // significand shifted right by drop bits.
  const int drop = 16383 + 63 - bits.biased_exponent;
  if (drop <= 0) return drop == 0 ? bits.significand : UINT64_MAX;
  if (drop >= 64) return 1;
  const std::uint64_t whole = bits.significand >> drop;
  const bool fraction = (bits.significand & ((std::uint64_t{1} << drop) - 1)) != 0;
  if (fraction && whole == UINT64_MAX) return UINT64_MAX;
  return whole + (fraction ? 1 : 0);
}

}  // namespace rose
