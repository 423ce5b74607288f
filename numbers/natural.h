// A natural number of fixed capacity in 64-bit words, held in place (nothing
// is allocated) and usable in constant expressions: the fixed-point numbers
// of the sine and cosine, and the exact numbers of the conversions between
// binary and decimal reals, which are converted while the program is built.
//
// Two kinds of operations. Plus, Minus, Product and DivideSmall work on the
// whole width, modulo 2^(64N), with loops of fixed length that the compiler
// unrolls: the sine and cosine use them on a few words. The growing ones
// (MultiplyAdd, MultiplyByPowerOfTen, ShiftLeft, HalveDown, Subtract) touch
// only the words in use, which is what keeps the conversions quick on
// numbers of hundreds of words, at run time and in the compiler alike; they
// stop at a number that would outgrow its capacity.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

#include "system/run_error.h"

namespace rose {

// Reached only when a number outgrows its capacity, which the conversions
// rule out by their bounds. In a constant expression it stops the build.
[[noreturn]] inline void NaturalCapacityExceeded() { RunError(kInvalidOperation); }

namespace natural_detail {
__extension__ typedef unsigned __int128 Wide;
}  // namespace natural_detail

// A number below 2^(64N), N words least significant first.
template <int N>
class Natural {
 public:
  static_assert(N > 0);
  static constexpr int kWords = N;

  constexpr Natural() = default;
  constexpr explicit Natural(std::uint64_t value) : word_{value}, size_(value != 0 ? 1 : 0) {}
  // The same number in another width; the words beyond M are dropped when it
  // is narrower.
  template <int M>
  constexpr explicit Natural(const Natural<M>& other) {
    for (int i = 0; i < std::min(N, M); ++i) word_[i] = other.Word(i);
    Trim(std::min(N, M));
  }

  // Word i (0 to N - 1).
  constexpr std::uint64_t Word(int i) const { return word_[i]; }
  constexpr void SetWord(int i, std::uint64_t value) {
    word_[i] = value;
    if (value != 0 && i >= size_) size_ = i + 1;
    if (value == 0 && i == size_ - 1) Trim(size_);
  }

  constexpr bool IsZero() const { return size_ == 0; }
  // The number of bits up to the highest set bit; 0 for zero.
  constexpr int BitWidth() const {
    return size_ == 0 ? 0 : 64 * (size_ - 1) + std::bit_width(word_[size_ - 1]);
  }
  // Bit i; 0 beyond the capacity, and below bit 0.
  constexpr bool Bit(int i) const {
    return i >= 0 && i < 64 * N && ((word_[i / 64] >> (i % 64)) & 1) != 0;
  }
  // floor(this / 2^from) modulo 2^(64M), for from >= 0.
  template <int M>
  constexpr Natural<M> Slice(int from) const {
    Natural<M> slice;
    const int words = from / 64;
    const int bits = from % 64;
    for (int i = 0; i < M; ++i) {
      const std::uint64_t low = WordOrZero(i + words) >> bits;
      const std::uint64_t high = bits == 0 ? 0 : WordOrZero(i + words + 1) << (64 - bits);
      slice.SetWord(i, low | high);
    }
    return slice;
  }

  // a + b and a - b, modulo 2^(64N).
  friend constexpr Natural Plus(const Natural& a, const Natural& b) {
    Natural sum;
    std::uint64_t carry = 0;
    for (int i = 0; i < N; ++i) {
      const natural_detail::Wide t = natural_detail::Wide{a.word_[i]} + b.word_[i] + carry;
      sum.word_[i] = static_cast<std::uint64_t>(t);
      carry = static_cast<std::uint64_t>(t >> 64);
    }
    sum.Trim(N);
    return sum;
  }
  friend constexpr Natural Minus(const Natural& a, const Natural& b) {
    Natural difference;
    SubtractWords(difference.word_, a.word_, b.word_, N);
    difference.Trim(N);
    return difference;
  }

  // The words of the product a * b from word Skip upward, truncated to
  // Result words.
  template <int Result, int Skip, int M>
  friend constexpr Natural<Result> Product(const Natural& a, const Natural<M>& b) {
    std::uint64_t full[N + M] = {};
    for (int i = 0; i < N; ++i) {
      std::uint64_t carry = 0;
      for (int j = 0; j < M; ++j) {
        const natural_detail::Wide t =
            natural_detail::Wide{a.word_[i]} * b.Word(j) + full[i + j] + carry;
        full[i + j] = static_cast<std::uint64_t>(t);
        carry = static_cast<std::uint64_t>(t >> 64);
      }
      full[i + M] = carry;
    }
    Natural<Result> high;
    for (int i = 0; i < Result && i + Skip < N + M; ++i) high.SetWord(i, full[i + Skip]);
    return high;
  }

  // floor(a / divisor) for a divisor of one word, not zero.
  friend constexpr Natural DivideSmall(const Natural& a, std::uint64_t divisor) {
    Natural quotient;
    natural_detail::Wide rest = 0;
    for (int i = N - 1; i >= 0; --i) {
      const natural_detail::Wide t = rest << 64 | a.word_[i];
      quotient.word_[i] = static_cast<std::uint64_t>(t / divisor);
      rest = t % divisor;
    }
    quotient.Trim(N);
    return quotient;
  }

  // this := this * factor + addend.
  constexpr void MultiplyAdd(std::uint64_t factor, std::uint64_t addend) {
    std::uint64_t carry = addend;
    for (int i = 0; i < size_; ++i) {
      const natural_detail::Wide t = natural_detail::Wide{word_[i]} * factor + carry;
      word_[i] = static_cast<std::uint64_t>(t);
      carry = static_cast<std::uint64_t>(t >> 64);
    }
    if (carry != 0) {
      if (size_ == N) NaturalCapacityExceeded();
      word_[size_++] = carry;
    }
    Trim(size_);
  }

  // this := this * 10^n.
  constexpr void MultiplyByPowerOfTen(int n) {
    for (; n >= 19; n -= 19) MultiplyAdd(10000000000000000000u, 0);
    std::uint64_t rest = 1;
    for (; n > 0; --n) rest *= 10;
    MultiplyAdd(rest, 0);
  }

  // this := this * 2^n.
  constexpr void ShiftLeft(int n) {
    if (size_ == 0 || n == 0) return;
    const int words = n / 64;
    const int bits = n % 64;
    const int size = size_ + words + 1;
    for (int i = size - 1; i >= 0; --i) {
      const std::uint64_t high = WordOrZero(i - words) << bits;
      const std::uint64_t low = bits == 0 ? 0 : WordOrZero(i - words - 1) >> (64 - bits);
      if (i >= N) {
        if ((high | low) != 0) NaturalCapacityExceeded();
      } else {
        word_[i] = high | low;
      }
    }
    Trim(std::min(size, N));
  }

  // this := this / 2, dropping the lowest bit.
  constexpr void HalveDown() {
    for (int i = 0; i < size_; ++i) word_[i] = word_[i] >> 1 | WordOrZero(i + 1) << 63;
    Trim(size_);
  }

  // this := this - other, for other <= this.
  constexpr void Subtract(const Natural& other) {
    SubtractWords(word_, word_, other.word_, size_);
    Trim(size_);
  }

  friend constexpr int Compare(const Natural& a, const Natural& b) {
    if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
    for (int i = a.size_ - 1; i >= 0; --i) {
      if (a.word_[i] != b.word_[i]) return a.word_[i] < b.word_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  constexpr std::uint64_t WordOrZero(int i) const { return i >= 0 && i < size_ ? word_[i] : 0; }

  // out := a - b over the first count words, the borrow out of the last
  // dropped.
  static constexpr void SubtractWords(std::uint64_t* out, const std::uint64_t* a,
                                      const std::uint64_t* b, int count) {
    std::uint64_t borrow = 0;
    for (int i = 0; i < count; ++i) {
      const std::uint64_t t = a[i] - b[i];
      const std::uint64_t next = (a[i] < b[i] || t < borrow) ? 1 : 0;
      out[i] = t - borrow;
      borrow = next;
    }
  }

  // The words in use: none at or above size is other than zero.
  constexpr void Trim(int size) {
    size_ = size;
    while (size_ > 0 && word_[size_ - 1] == 0) --size_;
  }

  std::uint64_t word_[N] = {};
  int size_ = 0;  // the words up to the highest that is not zero
};

// Shifts numerator up, or denominator up, by whole bits so that their
// quotient, the fraction's value times 2^scale, has bits - 1 or bits bits:
// returns scale. Neither is zero.
template <int N>
constexpr int AlignForQuotient(Natural<N>& numerator, Natural<N>& denominator, int bits) {
  const int scale = bits - 1 - (numerator.BitWidth() - denominator.BitWidth());
  if (scale >= 0) {
    numerator.ShiftLeft(scale);
  } else {
    denominator.ShiftLeft(-scale);
  }
  return scale;
}

// Divides remainder by divisor for a quotient below 2^64: returns the
// quotient and leaves the remainder in remainder. divisor is not zero.
template <int N>
constexpr std::uint64_t DivideWithSmallQuotient(Natural<N>& remainder, const Natural<N>& divisor) {
  const int shift = std::max(0, remainder.BitWidth() - divisor.BitWidth());
  if (shift > 63) NaturalCapacityExceeded();
  Natural<N> step = divisor;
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
