#include "numbers/decimal18.h"
#include "numbers/decimal_extended.h"
#include "system/fpu_traps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace rose {

namespace {

// The value as the C library's long double, exactly: the x87's own type, or
// a wider one (the 128-bit real of other machines holds every extended real).
long double AsLongDouble(Extended value) {
  const ExtendedBits parts = BitsOf(value);
  FpuTrapsMasked masked;
  const long double magnitude = static_cast<long double>(parts.significand);
  return std::ldexp(parts.negative ? -magnitude : magnitude,
                    std::max(parts.biased_exponent, 1) - kExtendedBias - 63);
}

// The C library's conversion is correctly rounded: it is the reference for
// the 18-digit form.
Decimal18 FromPrintf(Extended value) {
  const long double exact = AsLongDouble(value);
  char text[64];
  {
    FpuTrapsMasked masked;
    std::snprintf(text, sizeof text, "%.17Le", exact);
  }
  const char* p = text;
  Decimal18 d{*p == '-', 0, 0};
  if (*p == '-') ++p;
  for (; *p != 'e'; ++p)
    if (*p != '.') d.digits = d.digits * 10 + static_cast<std::uint64_t>(*p - '0');
  d.exponent = std::atoi(p + 1);
  return d;
}

Extended FromBits(bool negative, int biased_exponent, std::uint64_t significand) {
  return rose::FromBits({negative, biased_exponent, significand});
}

TEST(Decimal18Test, EighteenDigitsAreTheCorrectlyRoundedOnes) {
  std::mt19937_64 random(20240601);
  std::vector<Extended> values = {1.0_ext, 0.1_ext, 9.85_ext, 0xf.fffffffffffffffp+16380_ext,
                                  0x8p-16385_ext, 0x1p-16445_ext,
                                  // Powers of two where the first digit's power of ten is hardest
                                  // to guess from the binary exponent.
                                  0x1p16025_ext, 0x1p-16314_ext, 0x1p-16417_ext,
                                  // Ties of the 18th digit go to even.
                                  100000000000000000.5_ext, 100000000000000001.5_ext,
                                  999999999999999999.5_ext, 0.5_ext, 1e17_ext, 1e18_ext - 1.0_ext};
  for (int i = 0; i < 400; ++i) {
    // Any finite bit pattern: normal, subnormal, either sign.
    int biased_exponent = static_cast<int>(random() % kExtendedMaxExponent);
    std::uint64_t significand = random() | std::uint64_t{1} << 63;
    if (biased_exponent == 0) significand >>= 1 + random() % 63;
    values.push_back(FromBits(random() & 1, biased_exponent, significand));
    // The legend's own range, a few hundred units either side of zero.
    values.push_back(FromBits(random() & 1, kExtendedBias - 20 + static_cast<int>(random() % 30),
                              random() | std::uint64_t{1} << 63));
    // Exact ties: an 18-digit integer and a half.
    std::uint64_t digits = 100000000000000000u + random() % 900000000000000000u;
    values.push_back(static_cast<Extended>(digits) + 0.5_ext);
  }
  for (Extended v : values) {
    Decimal18 ours;
    ToDecimal18(v, ours);
    Decimal18 reference = FromPrintf(v);
    SCOPED_TRACE(testing::Message() << std::hexfloat << AsLongDouble(v));
    EXPECT_EQ(ours.negative, reference.negative);
    EXPECT_EQ(ours.digits, reference.digits);
    EXPECT_EQ(ours.exponent, reference.exponent);
  }
}

// The shortest form by the C library's rounding: the fewest digits whose
// correctly rounded text reads back as the value, as "d.ddd" and exponent.
std::pair<std::string, int> ShortestFromPrintf(Extended value) {
  const ExtendedBits parts = BitsOf(value);
  const ExtendedBits magnitude{false, parts.biased_exponent, parts.significand};
  const long double exact = std::fabs(AsLongDouble(value));
  char text[64];
  for (int count = 1;; ++count) {
    {
      FpuTrapsMasked masked;
      std::snprintf(text, sizeof text, "%.*Le", count - 1, exact);
    }
    if (ParseDecimal(text).bits == magnitude || count == kShortestDecimalMaxDigits) break;
  }
  std::string digits;
  const char* p = text;
  for (; *p != 'e'; ++p)
    if (*p != '.') digits.push_back(*p);
  digits.erase(std::max<std::size_t>(digits.find_last_not_of('0') + 1, 1));
  return {digits, std::atoi(p + 1)};
}

TEST(Decimal18Test, TheShortestFormIsTheFewestCorrectlyRoundedDigitsThatReadBack) {
  std::mt19937_64 random(20270105);
  std::vector<Extended> values = {1.0_ext, 0.1_ext, 2.25_ext, 3.5_ext, 7.0_ext, 1e30_ext,
                                  12345678901.0_ext, 0xf.fffffffffffffffp+16380_ext, 0x1p-16445_ext,
                                  0x8p-16385_ext,
                                  // Values typed with more digits than 19 or 21.
                                  3.14159265358979323846264_ext, 0.30000000000000000001_ext,
                                  // The last digit count before the carry to a new power of ten.
                                  9.9999999999999999999_ext, 99999999999999999999.0_ext};
  for (int i = 0; i < 150; ++i) {
    int biased_exponent = static_cast<int>(random() % kExtendedMaxExponent);
    std::uint64_t significand = random() | std::uint64_t{1} << 63;
    if (biased_exponent == 0) significand >>= 1 + random() % 63;
    values.push_back(FromBits(random() & 1, biased_exponent, significand));
    // Typed decimals of a few digits, as options are.
    char typed[32];
    std::snprintf(typed, sizeof typed, "%llue%d",
                  static_cast<unsigned long long>(random() % 1000000),
                  static_cast<int>(random() % 40) - 20);
    values.push_back(FromBits(ParseDecimal(typed).bits));
  }
  for (Extended v : values) {
    ShortestDecimal ours;
    ToShortestDecimal(v, ours);
    const auto [digits, exponent] = ShortestFromPrintf(v);
    SCOPED_TRACE(testing::Message() << std::hexfloat << AsLongDouble(v));
    EXPECT_EQ(ours.negative, BitsOf(v).negative);
    EXPECT_EQ(std::string(ours.digits.View()), digits);
    EXPECT_EQ(ours.exponent, exponent);
  }
}

TEST(Decimal18Test, ZeroHasNoDigits) {
  Decimal18 d{true, 1, 1};
  ToDecimal18(-0.0_ext, d);
  EXPECT_FALSE(d.negative);
  EXPECT_EQ(d.digits, 0u);
  EXPECT_EQ(d.exponent, 0);
  ShortestDecimal shortest{true, std::string_view("9"), 9};
  ToShortestDecimal(-0.0_ext, shortest);
  EXPECT_FALSE(shortest.negative);
  EXPECT_EQ(shortest.digits.View(), "0");
  EXPECT_EQ(shortest.exponent, 0);
}

}  // namespace

}  // namespace rose
