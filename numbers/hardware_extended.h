// The bridge between the stored fields of an extended real and the hardware
// long double where that is the x87 format: both ways, exact, also in
// constant expressions.
#pragma once

#include <bit>
#include <cfloat>
#include <cstdint>

#include "numbers/soft_extended.h"

static_assert(LDBL_MANT_DIG == 64, "the bridge to long double needs the x87 80-bit format");

namespace rose {

namespace extended_detail {

// The ten bytes of the x87 format and the padding of a long double in memory.
struct StoredLongDouble {
  std::uint64_t significand;
  std::uint16_t sign_exponent;
  unsigned char padding[sizeof(long double) - 10];
};
static_assert(sizeof(StoredLongDouble) == sizeof(long double));

}  // namespace extended_detail

// The long double with these fields, bit for bit (not-a-numbers and the
// formats the x87 does not support included).
constexpr long double ToLongDouble(ExtendedBits bits) {
  const auto sign_exponent = static_cast<std::uint16_t>(
      (bits.negative ? 0x8000 : 0) | (bits.biased_exponent & kExtendedMaxExponent));
  return std::bit_cast<long double>(
      extended_detail::StoredLongDouble{bits.significand, sign_exponent, {}});
}

// The fields of a long double.
constexpr ExtendedBits ExtendedBitsOf(long double value) {
  const auto stored = std::bit_cast<extended_detail::StoredLongDouble>(value);
  return {(stored.sign_exponent >> 15) != 0, stored.sign_exponent & kExtendedMaxExponent,
          stored.significand};
}

constexpr long double ToLongDouble(SoftExtended x) { return ToLongDouble(x.Bits()); }
constexpr SoftExtended ToSoftExtended(long double value) {
  return SoftExtended(ExtendedBitsOf(value));
}

}  // namespace rose
