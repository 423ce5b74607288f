#include "numbers/soft_extended.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <chrono>
#include <cstdio>
#include <random>

#include "numbers/hardware_extended.h"
#include "tests/support/stop_message.h"

namespace {

using rose::ExpectErrorStop;
using rose::ExtendedBits;
using rose::FpConditions;
using rose::kDivisionByZero;
using rose::kFloatingPointOverflow;
using rose::kInvalidOperation;
using rose::SoftExtended;

constexpr SoftExtended Soft(long double v) { return rose::ToSoftExtended(v); }

// Constant expressions: a few steps of the program's own kind.
constexpr SoftExtended kOne = std::int16_t{1};
constexpr SoftExtended kThree = std::int32_t{3};
static_assert((kOne / kThree).Bits() == ExtendedBits{false, 0x3FFD, 0xAAAAAAAAAAAAAAABu});
static_assert((Soft(0.02L) + Soft(0.02L)).Bits() == rose::ExtendedBitsOf(0.02L + 0.02L));
static_assert((Soft(2.0L) * Soft(-7.0L)).Bits() == rose::ExtendedBitsOf(-14.0L));
static_assert(Soft(6.5L) > Soft(-0.0L) && Soft(0.0L) == Soft(-0.0L) && Soft(1.0L) != kThree);
static_assert(rose::Trunc(Soft(-2147483648.75L)) == INT32_MIN);

TEST(SoftExtendedTest, WholeNumbersAreExact) {
  struct Case {
    SoftExtended value;
    ExtendedBits bits;
  };
  const Case cases[] = {
      {std::int16_t{0}, {false, 0, 0}},
      {std::int16_t{-1}, {true, 0x3FFF, 0x8000000000000000u}},
      {std::int16_t{-32768}, {true, 0x400E, 0x8000000000000000u}},
      {std::uint16_t{65535}, {false, 0x400E, 0xFFFF000000000000u}},
      {std::int32_t{INT32_MIN}, {true, 0x401E, 0x8000000000000000u}},
      {std::int32_t{640}, {false, 0x4008, 0xA000000000000000u}},
      {std::int64_t{INT64_MIN}, {true, 0x403E, 0x8000000000000000u}},
      {std::int64_t{-0x123456789ABCDEF}, {true, 0x4037, 0x91A2B3C4D5E6F780u}},
      {std::uint64_t{UINT64_MAX}, {false, 0x403E, 0xFFFFFFFFFFFFFFFFu}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.Bits(), c.bits) << std::hex << c.bits.significand;
}

TEST(SoftExtendedTest, TruncationTowardZeroOrInvalid) {
  struct Case {
    long double value;
    std::int32_t whole;
    FpConditions conditions;
  };
  const Case cases[] = {
      {0x1.fffffffcp30L, 0x7FFFFFFF, 0},  // 2^31 - 1 + 3/4
      {0x1p31L, INT32_MIN, rose::kFpInvalid},
      {-0x1.000000018p31L, INT32_MIN, 0},  // -2^31 - 3/4
      {-0x1.00000002p31L, INT32_MIN, rose::kFpInvalid},
      {-0.999L, 0, 0},
      {-0x1p-16445L, 0, 0},
      {-7.9L, -7, 0},
      {__builtin_nanl(""), INT32_MIN, rose::kFpInvalid},
      {-__builtin_infl(), INT32_MIN, rose::kFpInvalid},
      {0x1p80L, INT32_MIN, rose::kFpInvalid},
  };
  for (const Case& c : cases) {
    const rose::FlaggedInt32 r = rose::TruncToInt32(Soft(c.value));
    EXPECT_EQ(r.value, c.whole) << static_cast<double>(c.value);
    EXPECT_EQ(r.conditions, c.conditions) << static_cast<double>(c.value);
  }
}

// The operators stop the program with the run-time error of the condition.
volatile long double zero = 0.0L;
volatile long double largest = 0x1.fffffffffffffffep16383L;

TEST(SoftExtendedTest, ARaisedConditionStopsTheProgram) {
  struct Case {
    void (*body)();
    int code;
  };
  const Case cases[] = {
      {[] { (void)(Soft(zero) / Soft(zero)); }, kInvalidOperation},
      {[] { (void)(Soft(1.0L) / Soft(zero)); }, kDivisionByZero},
      {[] { (void)(Soft(largest) * Soft(2.0L)); }, kFloatingPointOverflow},
      {[] { (void)(Soft(largest) + Soft(largest)); }, kFloatingPointOverflow},
      {[] { (void)(Soft(__builtin_nanl("")) < Soft(zero)); }, kInvalidOperation},
      {[] { (void)rose::Trunc(Soft(3e9L)); }, kInvalidOperation},
  };
  for (const Case& c : cases) ExpectErrorStop(c.body, c.code);
  // A quiet NaN compares quietly for equality.
  EXPECT_FALSE(Soft(__builtin_nanl("")) == Soft(zero));
}

// ---- The differential test against the x87 of this machine ----

FpConditions HardwareConditions() {
  const int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  return ((raised & FE_INVALID) ? rose::kFpInvalid : 0u) |
         ((raised & FE_DIVBYZERO) ? rose::kFpDivisionByZero : 0u) |
         ((raised & FE_OVERFLOW) ? rose::kFpOverflow : 0u);
}

enum class Op { kAdd, kSubtract, kMultiply, kDivide, kCompare, kTrunc };

volatile long double hw_a;
volatile long double hw_b;
volatile long double hw_result;

// The operation on the x87, as g++ compiles it, with the conditions raised.
ExtendedBits Hardware(Op op, long double a, long double b, FpConditions& conditions) {
  hw_a = a;
  hw_b = b;
  std::feclearexcept(FE_ALL_EXCEPT);
  switch (op) {
    case Op::kAdd:
      hw_result = hw_a + hw_b;
      break;
    case Op::kSubtract:
      hw_result = hw_a - hw_b;
      break;
    case Op::kMultiply:
      hw_result = hw_a * hw_b;
      break;
    case Op::kDivide:
      hw_result = hw_a / hw_b;
      break;
    default:
      break;
  }
  conditions = HardwareConditions();
  return rose::ExtendedBitsOf(hw_result);
}

ExtendedBits Software(Op op, long double a, long double b, FpConditions& conditions) {
  rose::Flagged r{};
  switch (op) {
    case Op::kAdd:
      r = rose::Add(Soft(a), Soft(b));
      break;
    case Op::kSubtract:
      r = rose::Subtract(Soft(a), Soft(b));
      break;
    case Op::kMultiply:
      r = rose::Multiply(Soft(a), Soft(b));
      break;
    default:
      r = rose::Divide(Soft(a), Soft(b));
      break;
  }
  conditions = r.conditions;
  return r.value.Bits();
}

// The six comparisons as bits 0..5 (== != < <= > >=), with their conditions.
unsigned HardwareComparisons(long double a, long double b, FpConditions* conditions) {
  hw_a = a;
  hw_b = b;
  // Each result is stored before the conditions are read, so that the
  // comparison cannot move past the reading.
  static volatile bool result;
  unsigned bits = 0;
  int i = 0;
  auto one = [&] {
    conditions[i] = HardwareConditions();
    bits |= unsigned{result} << i++;
    std::feclearexcept(FE_ALL_EXCEPT);
  };
  std::feclearexcept(FE_ALL_EXCEPT);
  result = hw_a == hw_b;
  one();
  result = hw_a != hw_b;
  one();
  result = hw_a < hw_b;
  one();
  result = hw_a <= hw_b;
  one();
  result = hw_a > hw_b;
  one();
  result = hw_a >= hw_b;
  one();
  return bits;
}

unsigned SoftwareComparisons(long double a, long double b, FpConditions* conditions) {
  using rose::Ordering;
  const rose::FlaggedOrdering quiet = rose::Compare(Soft(a), Soft(b), false);
  const rose::FlaggedOrdering loud = rose::Compare(Soft(a), Soft(b), true);
  for (int i = 0; i < 6; ++i) conditions[i] = i < 2 ? quiet.conditions : loud.conditions;
  const Ordering q = quiet.ordering;
  const Ordering o = loud.ordering;
  return unsigned{q == Ordering::kEqual} | unsigned{q != Ordering::kEqual} << 1 |
         unsigned{o == Ordering::kLess} << 2 |
         unsigned{o == Ordering::kLess || o == Ordering::kEqual} << 3 |
         unsigned{o == Ordering::kGreater} << 4 |
         unsigned{o == Ordering::kGreater || o == Ordering::kEqual} << 5;
}

// The x87's own truncating store, which ignores the rounding mode.
std::int32_t HardwareTrunc(long double a, FpConditions& conditions) {
  std::int32_t whole;
  std::feclearexcept(FE_ALL_EXCEPT);
  asm volatile("fisttpl %0" : "=m"(whole) : "t"(a) : "st");
  conditions = HardwareConditions();
  return whole;
}

// Operands that reach every corner: zeros, infinities, NaNs, raw bit patterns
// (the formats the x87 does not support among them), values near one, near
// the bottom and the top of the range, and partners chosen so that sums
// cancel or round at a tie and products and quotients land near the
// subnormals and the overflow.
class Operands {
 public:
  explicit Operands(std::uint64_t seed) : rng_(seed) {}

  long double First() { return ToLongDouble(Any()); }

  long double Partner(Op op, long double first) {
    const ExtendedBits a = rose::ExtendedBitsOf(first);
    if (a.biased_exponent == 0x7FFF && Below(2) != 0) {  // the same payload, either sign
      return ToLongDouble(
          ExtendedBits{Below(2) != 0, 0x7FFF, a.significand ^ (Below(2) ? rose::kQuietBit : 0)});
    }
    if (Below(3) != 0 || a.biased_exponent == 0x7FFF) return ToLongDouble(Any());
    const int e = a.biased_exponent;
    const int spread = Range(-70, 70);
    int exponent;
    switch (op) {
      case Op::kMultiply:  // the product near the bottom or the top
        exponent = (Below(2) ? 0 : 0x7FFF) - e + 16383 + spread;
        break;
      case Op::kDivide:
        exponent = e - (Below(2) ? 0 : 0x7FFF) + 16383 + spread;
        break;
      default:  // near the first: cancellation and ties
        exponent = e + spread;
        break;
    }
    exponent = exponent < 0 ? 0 : exponent > 0x7FFE ? 0x7FFE : exponent;
    ExtendedBits b{Below(2) != 0, exponent, Significand(exponent)};
    if (op != Op::kMultiply && op != Op::kDivide && Below(4) == 0) {
      b.significand = a.significand;  // equal magnitudes, or nearly
      b.biased_exponent = e;
      if (Below(2)) b.significand += static_cast<std::uint64_t>(Range(-2, 2));
    }
    return ToLongDouble(b);
  }

 private:
  int Below(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }
  int Range(int low, int high) { return low + Below(high - low + 1); }

  // A significand with the leading bit its exponent asks for, often with
  // many trailing zeros, so that sums and products fall on ties.
  std::uint64_t Significand(int biased_exponent) {
    std::uint64_t s = rng_();
    if (Below(2)) s &= ~std::uint64_t{0} << Below(64);
    if (biased_exponent != 0)
      s |= rose::kLeadingBit;
    else if (Below(2))
      s >>= Below(64);
    return s;
  }

  ExtendedBits Any() {
    const bool negative = Below(2) != 0;
    switch (Below(8)) {
      case 0: {  // the raw fields
        const auto e = static_cast<int>(rng_() & 0x7FFF);
        return {negative, e, Below(4) ? Significand(e) : rng_()};
      }
      case 1: {
        const ExtendedBits corners[] = {
            {negative, 0, 0},
            {negative, 0x7FFF, rose::kLeadingBit},                        // infinity
            {true, 0x7FFF, 0xC000000000000000u},                          // indefinite
            {negative, 0x7FFF, 0xC000000000000000u | (rng_() >> 2)},      // quiet NaN
            {negative, 0x7FFF, 0x8000000000000000u | (rng_() >> 3) | 1},  // signaling
            {negative, 0x7FFE, ~std::uint64_t{0}},                        // the largest
            {negative, 1, rose::kLeadingBit},                             // the smallest normal
            {negative, 0, 1},                                             // the smallest subnormal
            {negative, 0, ~std::uint64_t{0} >> 1},                        // the largest subnormal
            {negative, 0x3FFF, rose::kLeadingBit},                        // one
        };
        return corners[Below(10)];
      }
      case 2:
      case 3: {
        const int e = Range(16383 - 70, 16383 + 70);
        return {negative, e, Significand(e)};
      }
      case 4: {
        const int e = Range(0, 70);
        return {negative, e, Significand(e)};
      }
      case 5: {
        const int e = Range(0x7FFE - 70, 0x7FFE);
        return {negative, e, Significand(e)};
      }
      default: {
        const int e = Range(1, 0x7FFE);
        return {negative, e, Significand(e)};
      }
    }
  }

  std::mt19937_64 rng_;
};

std::string Describe(long double a, long double b) {
  const ExtendedBits x = rose::ExtendedBitsOf(a);
  const ExtendedBits y = rose::ExtendedBitsOf(b);
  char text[120];
  std::snprintf(text, sizeof text, "a = %d:%04X:%016llX, b = %d:%04X:%016llX", x.negative,
                x.biased_exponent, static_cast<unsigned long long>(x.significand), y.negative,
                y.biased_exponent, static_cast<unsigned long long>(y.significand));
  return text;
}

// A million pairs for each: a few seconds in a release build, under ASan too.
constexpr int kPairsPerOperation = 1000000;

TEST(SoftExtendedDifferentialTest, ArithmeticMatchesTheX87BitForBit) {
  const auto start = std::chrono::steady_clock::now();
  int mismatches = 0;
  long checked = 0;
  for (Op op : {Op::kAdd, Op::kSubtract, Op::kMultiply, Op::kDivide}) {
    Operands operands(0x5EED0000u + static_cast<unsigned>(op));
    for (int i = 0; i < kPairsPerOperation; ++i) {
      const long double a = operands.First();
      const long double b = operands.Partner(op, a);
      FpConditions hc;
      FpConditions sc;
      const ExtendedBits h = Hardware(op, a, b, hc);
      const ExtendedBits s = Software(op, a, b, sc);
      ++checked;
      if (h != s || hc != sc) {
        if (++mismatches <= 10) {
          ADD_FAILURE() << "operation " << static_cast<int>(op) << ": " << Describe(a, b)
                        << ": x87 " << Describe(ToLongDouble(h), 0) << " conditions " << hc
                        << ", software " << Describe(ToLongDouble(s), 0) << " conditions " << sc;
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%ld operations compared in %.2f s\n", checked, seconds);
}

TEST(SoftExtendedDifferentialTest, ComparisonsAndTruncationMatchTheX87) {
  Operands operands(0x5EED0100u);
  int mismatches = 0;
  for (int i = 0; i < kPairsPerOperation; ++i) {
    const long double a = operands.First();
    const long double b = operands.Partner(Op::kCompare, a);
    FpConditions hc[6];
    FpConditions sc[6];
    const unsigned h = HardwareComparisons(a, b, hc);
    const unsigned s = SoftwareComparisons(a, b, sc);
    bool same = h == s;
    for (int k = 0; k < 6; ++k) same = same && hc[k] == sc[k];
    // Truncation of values near the 32-bit range, and of any value.
    const long double t =
        i % 2 ? a
              : ToLongDouble(ExtendedBits{rose::ExtendedBitsOf(a).negative, 0x401E - i % 3,
                                          rose::ExtendedBitsOf(a).significand});
    FpConditions htc;
    const std::int32_t ht = HardwareTrunc(t, htc);
    const rose::FlaggedInt32 st = rose::TruncToInt32(Soft(t));
    same = same && ht == st.value && htc == st.conditions;
    if (!same && ++mismatches <= 10) {
      ADD_FAILURE() << Describe(a, b) << " comparisons x87 " << h << " software " << s
                    << " conditions x87 " << hc[0] << hc[1] << hc[2] << hc[3] << hc[4] << hc[5]
                    << " software " << sc[0] << sc[1] << sc[2] << sc[3] << sc[4] << sc[5]
                    << "; trunc of " << Describe(t, 0) << ": x87 " << ht << "/" << htc
                    << " software " << st.value << "/" << st.conditions;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
