#include "platform/correct_sin_cos.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "platform/decimal_extended.h"
#include "platform/hardware_extended.h"

#if ROSEPLOT_HAVE_MPFR
#include <mpfr.h>
#endif

namespace {

using rose::ExtendedBits;
using rose::ExtendedBitsOf;
using rose::ToLongDouble;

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

// The correctly rounded value from MPFR, 64 bits to nearest.
ExtendedBits Reference(long double x, bool cosine) {
  mpfr_t a, y;
  mpfr_init2(a, 64);
  mpfr_init2(y, 64);
  mpfr_set_ld(a, x, MPFR_RNDN);
  if (cosine) {
    mpfr_cos(y, a, MPFR_RNDN);
  } else {
    mpfr_sin(y, a, MPFR_RNDN);
  }
  const long double r = mpfr_get_ld(y, MPFR_RNDN);
  mpfr_clear(a);
  mpfr_clear(y);
  return ExtendedBitsOf(r);
}

// Counts the arguments whose sine or cosine differs from MPFR's.
template <typename Next>
int Mismatches(int count, Next next) {
  int mismatches = 0;
  for (int i = 0; i < count; ++i) {
    const long double x = next();
    for (bool cosine : {false, true}) {
      const ExtendedBits x_bits = ExtendedBitsOf(x);
      const ExtendedBits got = (cosine ? rose::CorrectCos(x_bits) : rose::CorrectSin(x_bits)).value;
      const ExtendedBits want = Reference(x, cosine);
      if (got != want && ++mismatches <= 10) {
        ADD_FAILURE() << (cosine ? "cos" : "sin") << " of " << std::hexfloat << x << ": got "
                      << ToLongDouble(got) << ", want " << ToLongDouble(want);
      }
    }
  }
  return mismatches;
}

// The rose's arguments: t from 0 in steps of 0.02 while below 2 pi, and 7t.
TEST(CorrectSinCosTest, TheRoseArgumentsAsMpfr) {
  std::vector<long double> arguments;
  const long double two_pi = 6.28318530717958647692528676655900577L;
  for (long double t = 0.0L; t < two_pi; t = t + 0.02L) {
    arguments.push_back(t);
    arguments.push_back(7.0L * t);
  }
  ASSERT_EQ(arguments.size(), 2u * 315u);
  std::size_t i = 0;
  EXPECT_EQ(Mismatches(static_cast<int>(arguments.size()), [&] { return arguments[i++]; }), 0);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr int kRandomArguments = 100000;
#else
constexpr int kRandomArguments = 1000000;
#endif

TEST(CorrectSinCosTest, RandomArgumentsAsMpfr) {
  std::mt19937_64 rng(0x51C05);
  std::uniform_real_distribution<long double> uniform(-50.0L, 50.0L);
  EXPECT_EQ(Mismatches(kRandomArguments, [&] { return uniform(rng); }), 0);
}

// Arguments of every size up to the largest, and those near multiples of
// pi/2, where the reduction cancels most.
TEST(CorrectSinCosTest, LargeAndHardArgumentsAsMpfr) {
  std::mt19937_64 rng(0xB16A);
  EXPECT_EQ(Mismatches(
                400,
                [&] {
                  const int e = 0x3FFF + static_cast<int>(rng() % (0x7FFF - 0x3FFF));
                  return ToLongDouble(ExtendedBits{(rng() & 1) != 0, e, rng() | rose::kLeadingBit});
                }),
            0);
  // Nearest to k * pi/2: 0x1.921fb54442d18469898cc51701b8p0 * k.
  int k = 0;
  EXPECT_EQ(Mismatches(400,
                       [&] {
                         const long double x = 1.57079632679489661923132169163975144L * ++k;
                         return ToLongDouble(
                             ExtendedBits{false, ExtendedBitsOf(x).biased_exponent,
                                          ExtendedBitsOf(x).significand + (rng() % 5) - 2});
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
      ExtendedBits want = Reference(ToLongDouble(ExtendedBits{false, e, x.significand}), cosine);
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
