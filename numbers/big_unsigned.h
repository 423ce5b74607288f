// A natural number of fixed capacity, for the exact conversions between
// binary and decimal reals. Held in place (nothing is allocated) and usable
// in constant expressions, so that real constants are converted while the
// program is built.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "system/run_error.h"

namespace rose {

// Reached only when a number outgrows its capacity, which the conversions
// rule out by their bounds. In a constant expression it stops the build.
[[noreturn]] inline void BigUnsignedCapacityExceeded() { RunError(kInvalidOperation); }

// At most Bits bits, in 32-bit limbs, least significant first.
template <std::size_t Bits>
class BigUnsigned {
 public:
  static constexpr std::size_t kLimbs = (Bits + 31) / 32;

  constexpr BigUnsigned() = default;
  constexpr explicit BigUnsigned(std::uint64_t value) {
    limbs_[0] = static_cast<std::uint32_t>(value);
    limbs_[1] = static_cast<std::uint32_t>(value >> 32);
    size_ = 2;
    Trim();
  }

  constexpr bool IsZero() const { return size_ == 0; }
  // The number of bits up to the highest set bit; 0 for zero.
  constexpr int BitLength() const {
    if (size_ == 0) return 0;
    return static_cast<int>(32 * (size_ - 1)) + std::bit_width(limbs_[size_ - 1]);
  }
  // The lowest 64 bits.
  constexpr std::uint64_t Low64() const {
    return static_cast<std::uint64_t>(limbs_[1]) << 32 | limbs_[0];
  }

  // this := this * factor + addend.
  constexpr void MultiplyAdd(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::size_t i = 0; i < size_; ++i) {
      std::uint64_t t = static_cast<std::uint64_t>(limbs_[i]) * factor + carry;
      limbs_[i] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    if (carry != 0) Push(static_cast<std::uint32_t>(carry));
    Trim();
  }

  // this := this * 10^n.
  constexpr void MultiplyByPowerOfTen(int n) {
    for (; n >= 9; n -= 9) MultiplyAdd(1000000000u, 0);
    std::uint32_t rest = 1;
    for (; n > 0; --n) rest *= 10;
    MultiplyAdd(rest, 0);
  }

  // this := this * 2^n.
  constexpr void ShiftLeft(int n) {
    if (size_ == 0 || n == 0) return;
    const std::size_t limbs = static_cast<std::size_t>(n) / 32;
    const int bits = n % 32;
    std::array<std::uint32_t, kLimbs> shifted{};
    auto put = [&shifted](std::size_t index, std::uint32_t value) {
      if (index < kLimbs) {
        shifted[index] |= value;
      } else if (value != 0) {
        BigUnsignedCapacityExceeded();
      }
    };
    for (std::size_t i = 0; i < size_; ++i) {
      std::uint64_t wide = static_cast<std::uint64_t>(limbs_[i]) << bits;
      put(i + limbs, static_cast<std::uint32_t>(wide));
      put(i + limbs + 1, static_cast<std::uint32_t>(wide >> 32));
    }
    limbs_ = shifted;
    size_ = std::min(size_ + limbs + 1, kLimbs);
    Trim();
  }

  // this := this / 2, dropping the lowest bit.
  constexpr void HalveDown() {
    for (std::size_t i = 0; i < size_; ++i) {
      std::uint32_t high = i + 1 < size_ ? limbs_[i + 1] : 0;
      limbs_[i] = (limbs_[i] >> 1) | (high << 31);
    }
    Trim();
  }

  // this := this - other, for other <= this.
  constexpr void Subtract(const BigUnsigned& other) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < size_; ++i) {
      std::int64_t t =
          static_cast<std::int64_t>(limbs_[i]) - (i < other.size_ ? other.limbs_[i] : 0) - borrow;
      borrow = t < 0;
      limbs_[i] = static_cast<std::uint32_t>(t + (borrow << 32));
    }
    Trim();
  }

  friend constexpr int Compare(const BigUnsigned& a, const BigUnsigned& b) {
    if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
    for (std::size_t i = a.size_; i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  constexpr void Push(std::uint32_t limb) {
    if (size_ == kLimbs) BigUnsignedCapacityExceeded();
    limbs_[size_++] = limb;
  }
  constexpr void Trim() {
    while (size_ > 0 && limbs_[size_ - 1] == 0) --size_;
  }

  std::array<std::uint32_t, kLimbs> limbs_{};
  std::size_t size_ = 0;
};

// Shifts numerator up, or denominator up, by whole bits so that their
// quotient, the fraction's value times 2^scale, has bits - 1 or bits bits:
// returns scale. Neither is zero.
template <std::size_t Bits>
constexpr int AlignForQuotient(BigUnsigned<Bits>& numerator, BigUnsigned<Bits>& denominator,
                               int bits) {
  const int scale = bits - 1 - (numerator.BitLength() - denominator.BitLength());
  if (scale >= 0) {
    numerator.ShiftLeft(scale);
  } else {
    denominator.ShiftLeft(-scale);
  }
  return scale;
}

// Divides remainder by divisor for a quotient below 2^64: returns the
// quotient and leaves the remainder in remainder. divisor is not zero.
template <std::size_t Bits>
constexpr std::uint64_t DivideWithSmallQuotient(BigUnsigned<Bits>& remainder,
                                                const BigUnsigned<Bits>& divisor) {
  const int shift = std::max(0, remainder.BitLength() - divisor.BitLength());
  if (shift > 63) BigUnsignedCapacityExceeded();
  BigUnsigned<Bits> step = divisor;
  step.ShiftLeft(shift);
  std::uint64_t quotient = 0;
  for (int bit = shift; bit >= 0; --bit) {
    if (Compare(remainder, step) >= 0) {
      remainder.Subtract(step);
      quotient |= std::uint64_t{1} << bit;
    }
    step.HalveDown();
  }
  return quotient;
}

}  // namespace rose
