// Sine and cosine rounded correctly to the 64-bit significand of the
// extended real (to nearest, ties to even, although no tie can occur), for
// every finite argument, without the C library:
//
//   CorrectSin(x), CorrectCos(x) -> {ExtendedBits value, FpConditions conditions}
//
// A not-a-number, an infinity or a format the x87 does not support is an
// invalid operation (the result a not-a-number). sin(-0) = -0, cos(+-0) = 1.
//
// The way: |x| = m * 2^q is reduced to r = |x| - n * pi/2 with |r| <= pi/4
// (Payne and Hanek's method, with the bits of 2/pi in pi_bits.h), and the
// sine or cosine of r is summed from its Taylor series by Horner's rule,
// all in fixed point of F = 64 * W bits. The error of the result is bounded
// (see Evaluate); when the rounding of the result is not settled by that
// bound the whole is done again with more bits: W = 2 first (128 bits),
// then 4, then 16. The bound is never guessed: each answer is the one
// rounding shared by both ends of an interval known to hold the true value.
// (Neither function is ever exactly halfway between two extended reals, for
// the sine and cosine of a nonzero rational number are transcendental.)
// W = 2 settled every one of the random arguments the tests try at each
// precision; W = 4 and 16 are for arguments whose sine or cosine lies yet
// closer to a halfway point, or that lie nearer a multiple of pi/2. If one
// left the rounding open even at W = 16 the function would stop with
// run-time error 207 rather than answer; none is known to.
#pragma once

#include <cstdint>
#include <type_traits>

#include "numbers/natural.h"
#include "numbers/private/pi_bits.h"
#include "numbers/soft_extended.h"
#include "system/run_error.h"

namespace rose {

struct SinCosResult {
  ExtendedBits value;
  FpConditions conditions;
};

namespace sin_cos_detail {

// The 64 bits of 2/pi at places end - 63 .. end (place 1 is the first bit
// after the point), the one at end lowest.
constexpr std::uint64_t TwoOverPiChunk(int end) {
  constexpr int kWords = sizeof kTwoOverPi / sizeof kTwoOverPi[0];
  auto word = [](int index) {
    return index >= 0 && index < kWords ? kTwoOverPi[index] : std::uint64_t{0};
  };
  const int top = end - 64;  // the chunk's top bit, counted from 0 at place 1
  const int index = top >= 0 ? top / 64 : -((63 - top) / 64);
  const int offset = top - 64 * index;
  if (offset == 0) return word(index);
  return word(index) << offset | word(index + 1) >> (64 - offset);
}

// The series' coefficients after the first, in fixed point of F = 64 * W
// bits, rounded down: 1/(2j)! for the cosine and 1/(2j + 1)! for the sine,
// j = 1, 2, ..., up to the last that is not 0 (floor(floor(a / b) / c) =
// floor(a / (b c)), so each is the exact floor, less than 1 unit low).
template <int W>
struct SeriesCoefficients {
  static constexpr int kMost = 96;  // enough for 1/171!, the last one of W = 16
  Natural<W> cosine[kMost];
  Natural<W> sine[kMost];
  int cosine_count = 0;
  int sine_count = 0;
};

template <int W>
constexpr void FillSeriesCoefficients(SeriesCoefficients<W>& table) {
  Natural<W + 1> one;
  one.SetWord(W, 1);
  for (const bool cosine : {true, false}) {
    Natural<W>* c = cosine ? table.cosine : table.sine;
    int& count = cosine ? table.cosine_count : table.sine_count;
    // 1/k! after 1/0! or 1/1!, two factors at a time.
    std::uint64_t k = cosine ? 0 : 1;
    Natural<W + 1> next = DivideSmall(one, (k + 1) * (k + 2));
    for (k += 2; !next.IsZero(); k += 2) {
      if (count == table.kMost) NaturalCapacityExceeded();
      c[count++] = Natural<W>(next);
      next = DivideSmall(next, (k + 1) * (k + 2));
    }
  }
}

template <int W>
constexpr SeriesCoefficients<W> MakeSeriesCoefficients() {
  SeriesCoefficients<W> table;
  FillSeriesCoefficients(table);
  return table;
}

template <int W>
inline constexpr SeriesCoefficients<W> kSeriesCoefficients = MakeSeriesCoefficients<W>();

// The table of W at run time: made on its first use rather than carried
// in the program, whose bytes it would be (some 17 KB, the most for W =
// 16, that hardly compress: the page's first visit fetches the program).
template <int W>
const SeriesCoefficients<W>& SeriesCoefficientsMadeAtRunTime() {
  static SeriesCoefficients<W> table;
  [[maybe_unused]] static const bool made = (FillSeriesCoefficients(table), true);
  return table;
}

template <int W>
constexpr const SeriesCoefficients<W>& SeriesCoefficientsOf() {
  if (std::is_constant_evaluated()) return kSeriesCoefficients<W>;
  return SeriesCoefficientsMadeAtRunTime<W>();
}

// The sine (or cosine) of a fixed-point r in [0, pi/4] (r in units of
// 2^-F) as a fixed-point value of W + 1 words, less than kEvaluationError
// units from the sine (or cosine) of that r.
//
// With z = r^2 (truncated: less than 1 unit low, and below 0.62), the sum
// is Horner's: cos r = 1 - z q, q = c1 - z (c2 - z (c3 - ...)), and sin r =
// r (1 - z q) = r - r z q with q alike, the coefficients c_j those above.
// Each step q_j = c_j - z q_(j+1) stays within [0, c_j], as z c_(j+1) <
// c_j, and so below 1/2. Its error is that of c_j (1 unit), of the
// truncated product (1), of z times q_(j+1) (below 1/2), and z < 0.62
// times the error of q_(j+1): each step's error e_j <= 2.5 + 0.62 e_(j+1),
// so every e_j < 2.5 / 0.38 < 6.6 units. The terms left out, each below 1
// unit from the first on and falling by more than half from one to the
// next, add less than 2. The last product with z (and for the sine the two
// with r, below 0.8) add 1 unit each and keep the rest below what it was:
// both are off by less than 8.6 + 2 units.
inline constexpr std::uint64_t kEvaluationError = 11;

template <int W>
constexpr Natural<W + 1> Evaluate(const Natural<W>& r, bool cosine) {
  const Natural<W> z = Product<W, W>(r, r);
  // Through a pointer: a reference's initializer would be evaluated as a
  // constant, and so take the compile time's table.
  const SeriesCoefficients<W>* table = &SeriesCoefficientsOf<W>();
  const Natural<W>* c = cosine ? table->cosine : table->sine;
  const int count = cosine ? table->cosine_count : table->sine_count;
  Natural<W> q = c[count - 1];
  for (int j = count - 2; j >= 0; --j) q = Minus(c[j], Product<W, W>(z, q));
  const Natural<W> zq = Product<W, W>(z, q);
  if (cosine) {
    Natural<W + 1> one;
    one.SetWord(W, 1);
    return Minus(one, Natural<W + 1>(zq));
  }
  return Natural<W + 1>(Minus(r, Product<W, W>(r, zq)));
}

// The extended real nearest to value * 2^-F; false when value has too few
// bits for that.
template <int N>
constexpr bool RoundFixed(const Natural<N>& value, int fraction_bits, bool negative,
                          ExtendedBits& out) {
  int width = value.BitWidth();
  if (width < 64 + 8) return false;
  std::uint64_t significand = value.template Slice<1>(width - 64).Word(0);
  const bool round = value.Bit(width - 65);
  bool sticky = false;
  for (int i = 0; i < width - 65 && !sticky; ++i) sticky = value.Bit(i);
  if (round && (sticky || (significand & 1) != 0)) {
    ++significand;
    if (significand == 0) {
      significand = kLeadingBit;
      ++width;
    }
  }
  out = {negative, width - 1 - fraction_bits + kExtendedBias, significand};
  return true;
}

// One attempt at W words: false when the rounding is not settled.
template <int W>
constexpr bool SinCosAt(std::uint64_t m, int q, bool cosine, ExtendedBits& out) {
  constexpr int F = 64 * W;
  // |x| * 2/pi = m * 2^q * sum of t_j 2^-j. Places j <= q - 2 add multiples
  // of 4, which leave the sine and cosine alone; places beyond J add less
  // than m * 2^(q - J) < 2^-(F + 8). So the window of places from q - 1 to
  // J = q + F + 72, as an integer S, gives |x| * 2/pi mod 4 as
  // (m * S) / 2^(F + 72) mod 4, too small by less than 2^-(F + 8).
  const int end = q + F + 72;
  Natural<W + 2> window;
  for (int i = 0; i < W + 2; ++i) {
    const int chunk_end = end - 64 * i;
    window.SetWord(i, chunk_end >= 1 ? TwoOverPiChunk(chunk_end) : 0);
  }
  const Natural<W + 3> product = Product<W + 3, 0>(window, Natural<1>(m));
  // The product's bit F + 72 is the ones of |x| * 2/pi; below it the
  // fraction, of which F bits are kept (truncated: less than 1 unit more).
  Natural<W> fraction = product.template Slice<W>(72);
  int quadrant = (product.Bit(F + 72) ? 1 : 0) + (product.Bit(F + 73) ? 2 : 0);
  // The fraction f is low by less than 1.004 units. From f at or above one
  // half, r is -(1 - f) of the next quadrant.
  bool r_negative = false;
  if (fraction.Bit(F - 1)) {
    fraction = Minus(Natural<W>(), fraction);
    ++quadrant;
    r_negative = true;
  }
  // r = g * pi/2 = g + g * (pi/2 - 1): off by the error of g times pi/2
  // (1.58 units), the truncated constant (0.5) and the product (1): below 4
  // units.
  Natural<W> half_pi_fraction;
  for (int i = 0; i < W; ++i) half_pi_fraction.SetWord(i, kHalfPiFraction[W - 1 - i]);
  const Natural<W> r = Plus(fraction, Product<W, W>(fraction, half_pi_fraction));
  const bool use_cosine = cosine != ((quadrant & 1) != 0);
  // sin: +sin r, +cos r, -sin r, -cos r in quadrants 0 to 3; cos: +cos r,
  // -sin r, -cos r, +sin r.
  bool negative = cosine ? ((quadrant + 1) & 2) != 0 : (quadrant & 2) != 0;
  if (!use_cosine) negative = negative != r_negative;
  const Natural<W + 1> value = Evaluate(r, use_cosine);
  // Both functions change by no more than their argument does, so the error
  // of r adds to that of the sum: below 4 + kEvaluationError units.
  const Natural<W + 1> error(4 + kEvaluationError);
  if (value.BitWidth() <= error.BitWidth() + 1) return false;
  ExtendedBits low{};
  ExtendedBits high{};
  if (!RoundFixed(Minus(value, error), F, negative, low)) return false;
  if (!RoundFixed(Plus(value, error), F, negative, high)) return false;
  if (low != high) return false;
  out = low;
  return true;
}

[[noreturn]] inline void RoundingUnsettled() { RunError(kInvalidOperation); }

constexpr SinCosResult SinCos(ExtendedBits x, bool cosine) {
  const int e = x.biased_exponent;
  const std::uint64_t s = x.significand;
  const bool leading = (s & kLeadingBit) != 0;
  if (e == kExtendedMaxExponent || (e != 0 && !leading)) {
    const bool nan = e == kExtendedMaxExponent && leading && s != kLeadingBit;
    if (nan) return {{x.negative, e, s | kQuietBit}, kFpInvalid};
    return {{true, kExtendedMaxExponent, kLeadingBit | kQuietBit}, kFpInvalid};
  }
  const ExtendedBits one{false, kExtendedBias, kLeadingBit};
  if (s == 0) return {cosine ? one : x, 0};
  // Below 2^-33, sin x lies within x^3/6 < x * 2^-66.5 under x, and cos x
  // within 2^-67 under 1: the nearest are x and 1.
  if (e < kExtendedBias - 33) {
    if (cosine) return {one, 0};
    if (e == 0 && leading) return {{x.negative, 1, s}, 0};  // a pseudo-denormal, written normal
    return {x, 0};
  }
  const int q = e - kExtendedBias - 63;
  ExtendedBits out{};
  if (!SinCosAt<2>(s, q, cosine, out) && !SinCosAt<4>(s, q, cosine, out) &&
      !SinCosAt<16>(s, q, cosine, out)) {
    RoundingUnsettled();
  }
  if (!cosine && x.negative) out.negative = !out.negative;
  return {out, 0};
}

}  // namespace sin_cos_detail

constexpr SinCosResult CorrectSin(ExtendedBits x) { return sin_cos_detail::SinCos(x, false); }
constexpr SinCosResult CorrectCos(ExtendedBits x) { return sin_cos_detail::SinCos(x, true); }

}  // namespace rose
