#include "numbers/correct_sin_cos.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "numbers/decimal_extended.h"
#include "numbers/sin_cos.h"
#include "tests/support/sanitizers.h"

#if ROSEPLOT_HAVE_MPFR
#include <mpfr.h>
#endif

namespace {

using rose::ExtendedBits;
using rose::operator""_ext;

TEST(CorrectSinCosTest, ZerosTinyArgumentsAndNotANumber) {
  struct Case {
    ExtendedBits x;
    ExtendedBits sin;
    ExtendedBits cos;
    rose::FpConditions conditions;
  };
  const ExtendedBits one{false, 0x3FFF, 0x8000000000000000u};
  const ExtendedBits indefinite{true, 0x7FFF, 0xC000000000000000u};
  const Case cases[] = {
      {{false, 0, 0}, {false, 0, 0}, one, 0},
      {{true, 0, 0}, {true, 0, 0}, one, 0},
      {{true, 0, 5}, {true, 0, 5}, one, 0},
      {{false, 0x3FDD, 0xFFFFFFFFFFFFFFFFu}, {false, 0x3FDD, 0xFFFFFFFFFFFFFFFFu}, one, 0},
      {{false, 0x7FFF, 0x8000000000000000u}, indefinite, indefinite, rose::kFpInvalid},
      {{false, 0x7FFF, 0x8000000000000001u},
       {false, 0x7FFF, 0xC000000000000001u},
       {false, 0x7FFF, 0xC000000000000001u},
       rose::kFpInvalid},
      {{false, 0x3FFF, 0x4000000000000000u}, indefinite, indefinite, rose::kFpInvalid},
  };
  for (const Case& c : cases) {
    const rose::SinCosResult s = rose::CorrectSin(c.x);
    const rose::SinCosResult k = rose::CorrectCos(c.x);
    EXPECT_EQ(s.value, c.sin) << std::hex << c.x.significand;
    EXPECT_EQ(k.value, c.cos) << std::hex << c.x.significand;
    EXPECT_EQ(s.conditions, c.conditions);
    EXPECT_EQ(k.conditions, c.conditions);
  }
}

// While the program is built too: sin of the extended real nearest pi/6
// rounds to one half exactly.
static_assert(rose::CorrectSin(rose::ParseDecimal("0.52359877559829887307710723054658381").bits)
                  .value == ExtendedBits{false, 0x3FFE, 0x8000000000000000u});

#if ROSEPLOT_HAVE_MPFR

// The correctly rounded value from MPFR, 64 bits to nearest. The argument
// goes in and the result comes out by their fields, exactly, so that no
// type of the machine (a long double of another format) comes between.
ExtendedBits Reference(ExtendedBits x, bool cosine) {
  mpfr_t a, y;
  mpfr_init2(a, 64);
  mpfr_init2(y, 64);
  mpfr_set_uj_2exp(a, x.significand, (x.biased_exponent == 0 ? 1 : x.biased_exponent) - 16383 - 63,
                   MPFR_RNDN);
  if (x.negative) mpfr_neg(a, a, MPFR_RNDN);
  if (cosine) {
    mpfr_cos(y, a, MPFR_RNDN);
  } else {
    mpfr_sin(y, a, MPFR_RNDN);
  }
  // The results here are all normal: y = 0.1... x 2^exponent.
  ExtendedBits r{mpfr_signbit(y) != 0, 0, 0};
  if (!mpfr_zero_p(y)) {
    const long exponent = mpfr_get_exp(y);
    mpfr_abs(y, y, MPFR_RNDN);
    mpfr_mul_2si(y, y, 64 - exponent, MPFR_RNDN);
    r.significand = mpfr_get_uj(y, MPFR_RNDN);
    r.biased_exponent = static_cast<int>(exponent - 1 + 16383);
  }
  mpfr_clear(a);
  mpfr_clear(y);
  return r;
}

std::string Text(ExtendedBits x) {
  char text[48];
  std::snprintf(text, sizeof text, "%s%04x:%016llx", x.negative ? "-" : "+", x.biased_exponent,
                static_cast<unsigned long long>(x.significand));
  return text;
}

// Counts the arguments whose sine or cosine differs from MPFR's.
template <typename Next>
int Mismatches(int count, Next next) {
  int mismatches = 0;
  for (int i = 0; i < count; ++i) {
    const ExtendedBits x = next();
    for (bool cosine : {false, true}) {
      const ExtendedBits got = (cosine ? rose::CorrectCos(x) : rose::CorrectSin(x)).value;
      const ExtendedBits want = Reference(x, cosine);
      if (got != want && ++mismatches <= 10) {
        ADD_FAILURE() << (cosine ? "cos" : "sin") << " of " << Text(x) << ": got " << Text(got)
                      << ", want " << Text(want);
      }
    }
  }
  return mismatches;
}

// The rose's arguments, computed as the program computes them: t from 0 in
// steps of 0.02 while below 2 pi, and 7t.
TEST(CorrectSinCosTest, TheRoseArgumentsAsMpfr) {
  std::vector<ExtendedBits> arguments;
  const rose::Extended two_pi = 6.28318530717958647692528676655900577_ext;
  for (rose::Extended t = 0.0_ext; t < two_pi; t = t + 0.02_ext) {
    arguments.push_back(rose::BitsOf(t));
    arguments.push_back(rose::BitsOf(7.0_ext * t));
  }
  ASSERT_EQ(arguments.size(), 2u * 315u);
  std::size_t i = 0;
  EXPECT_EQ(Mismatches(static_cast<int>(arguments.size()), [&] { return arguments[i++]; }), 0);
}

constexpr int kRandomArguments = rose::kUnderAddressSanitizer ? 100000 : 1000000;

// Uniform in [-50, 50] on the grid of 2^-57, every point exact in the
// extended format (50 x 2^57 < 2^63), the same on every machine.
ExtendedBits UniformArgument(std::mt19937_64& rng) {
  constexpr std::uint64_t kPoints = 50 * (std::uint64_t{1} << 57);
  const std::uint64_t m = rng() % (kPoints + 1);
  const bool negative = (rng() & 1) != 0;
  if (m == 0) return {negative, 0, 0};
  const int shift = std::countl_zero(m);
  return {negative, 16383 + 63 - shift - 57, m << shift};
}

TEST(CorrectSinCosTest, RandomArgumentsAsMpfr) {
  std::mt19937_64 rng(0x51C05);
  EXPECT_EQ(Mismatches(kRandomArguments, [&] { return UniformArgument(rng); }), 0);
}

// Arguments of every size up to the largest, and those near multiples of
// pi/2, where the reduction cancels most.
TEST(CorrectSinCosTest, LargeAndHardArgumentsAsMpfr) {
  std::mt19937_64 rng(0xB16A);
  EXPECT_EQ(Mismatches(400,
                       [&] {
                         const int e = 0x3FFF + static_cast<int>(rng() % (0x7FFF - 0x3FFF));
                         return ExtendedBits{(rng() & 1) != 0, e, rng() | rose::kLeadingBit};
                       }),
            0);
  // Nearest to k * pi/2, and a few units of the last place either side.
  int k = 0;
  EXPECT_EQ(Mismatches(
                400,
                [&] {
                  const ExtendedBits x =
                      rose::BitsOf(1.57079632679489661923132169163975144_ext * rose::Extended(++k));
                  return ExtendedBits{false, x.biased_exponent, x.significand + (rng() % 5) - 2};
                }),
            0);
}

// Each precision alone, where it settles the rounding, gives MPFR's answer:
// the slower ones, which the others rarely reach, are right as well.
TEST(CorrectSinCosTest, EveryPrecisionAsMpfr) {
  std::mt19937_64 rng(0x1E7E1);
  int unsettled = 0;
  int mismatches = 0;
  for (int i = 0; i < 3000; ++i) {
    const int e =
        i % 2 ? 0x3FFF + static_cast<int>(rng() % 8) : 0x3FDE + static_cast<int>(rng() % 0x4000);
    const ExtendedBits x{(rng() & 1) != 0, e, rng() | rose::kLeadingBit};
    const int q = x.biased_exponent - 16383 - 63;
    for (bool cosine : {false, true}) {
      ExtendedBits at[3]{};
      const bool settled[3] = {rose::sin_cos_detail::SinCosAt<2>(x.significand, q, cosine, at[0]),
                               rose::sin_cos_detail::SinCosAt<4>(x.significand, q, cosine, at[1]),
                               rose::sin_cos_detail::SinCosAt<16>(x.significand, q, cosine, at[2])};
      ExtendedBits want = Reference(ExtendedBits{false, e, x.significand}, cosine);
      want.negative = false;
      for (int level = 0; level < 3; ++level) {
        if (!settled[level]) {
          ++unsettled;
          continue;
        }
        at[level].negative = false;
        if (at[level] != want) ++mismatches;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(unsettled, 0);
}

#else

TEST(CorrectSinCosTest, AgainstMpfr) {
  GTEST_SKIP() << "MPFR was not found when the tests were configured: install libmpfr-dev";
}

#endif

}  // namespace
