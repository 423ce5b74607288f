#include "numbers/real48.h"

#include <bit>

#include "system/run_error.h"

namespace rose {

Real48 RoundToReal48(Extended value) {
  const ExtendedBits parts = BitsOf(value);
  const bool negative = parts.negative;
  const int exponent = parts.biased_exponent;
  std::uint64_t significand = parts.significand;
  if (exponent == kExtendedMaxExponent) {
    if (significand != std::uint64_t{1} << 63) RunError(kInvalidOperation);
    RunError(kFloatingPointOverflow);
  }
  if (significand == 0) return Real48{};
  // Normalise, so that subnormal extended values are read the same way: the
  // value is 1.significand * 2^binary_exponent from here on.
  const int shift = std::countl_zero(significand);
  significand <<= shift;
  int binary_exponent = (exponent == 0 ? 1 : exponent) - kExtendedBias - shift;
  // Keep the top 40 bits; half a unit of the last kept bit or more rounds the
  // magnitude up, so ties go away from zero.
  constexpr int kDropped = 64 - (kReal48FractionBits + 1);
  std::uint64_t kept = significand >> kDropped;
  if (((significand >> (kDropped - 1)) & 1) != 0) ++kept;
  if (kept >> (kReal48FractionBits + 1) != 0) {
    kept >>= 1;
    ++binary_exponent;
  }
  const int biased_exponent = binary_exponent + kReal48Bias;
  if (biased_exponent > 255) RunError(kFloatingPointOverflow);
  if (biased_exponent < 1) return Real48{};
  return Real48FromParts(negative, biased_exponent, kept);
}

}  // namespace rose
