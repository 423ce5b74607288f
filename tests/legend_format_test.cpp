#include "program/legend_format.h"
#include "system/fpu_traps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "system/run_error.h"
#include "system/start.h"
#include "tests/support/child_process.h"
#include "tests/support/opaque.h"

namespace rose {

namespace {

// The sum the world window forms for its top edge with the program's
// settings: 4.850000000000000000347...
const Extended kHeight = Opaque(9.85_ext);
const Extended kBottom = Opaque(-5.0_ext);

TEST(LegendFormatTest, NumbersAreOneDecimalRightAlignedInFiveToTenCharacters) {
  struct Case {
    Extended value;
    const char* text;
  };
  const Case cases[] = {
      {-7.0_ext, " -7.0"},
      {6.52351453855878634681_ext, "  6.5"},  // the window's right edge
      {kHeight + kBottom, "  4.9"},           // just above 4.85
      {2.0_ext, "  2.0"},
      {20.047_ext, " 20.0"},
      {14.7000000000000000007_ext, " 14.7"},
      {10.0_ext, " 10.0"},
      {-10.0_ext, "-10.0"},
      {123.4_ext, "123.4"},
      {-0.04_ext, " -0.0"},
      {0.0_ext, "  0.0"},
      {-0.0_ext, "  0.0"},  // a negative zero is not below zero
      {0.05_ext, "  0.1"},
      {0.25_ext, "  0.3"},  // half away from zero, not to even
      {-0.25_ext, " -0.3"},
      {9.96_ext, " 10.0"},
      {-100.0_ext, "-100.0"},
      {99999.95_ext, "100000.0"},
      {-1234567891.0_ext, "-123456789"},
      // 4.85_ext lies below 4.85 by less than half a unit of the 18th digit, so
      // does the next value down, and so its 18 digits are 4.85000000000000000.
      {4.85_ext, "  4.9"},
      {0x9.b33333333333332p-1_ext, "  4.9"},
      // Below 0.05 by less than half a unit of the 18th digit.
      {0xc.cccccccccccccccp-8_ext, "  0.1"},
      // The nearest double of 4.85 lies well below it.
      {0x1.3666666666666p+2_ext, "  4.8"},
      // 18 digits 9999999999.96000000: the tenths carry into an 11th digit.
      {9999999999.96_ext, "1000000000"},
      {1e30_ext, "1000000000"},
      {-1e30_ext, "-100000000"},
      {0xf.fffffffffffffffp+16380_ext, "1189731495"},
      {0x1p-16445_ext, "  0.0"},
      {-0x1p-16445_ext, " -0.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(std::string(FormatLegendNumber(c.value).View()), c.text);
  }
}

// The value as the C library's long double, exactly: the x87's own type, or
// a wider one (the 128-bit real of other machines holds every extended real).
long double AsLongDouble(Extended value) {
  const ExtendedBits parts = BitsOf(value);
  FpuTrapsMasked masked;
  const long double magnitude = static_cast<long double>(parts.significand);
  return std::ldexp(parts.negative ? -magnitude : magnitude,
                    std::max(parts.biased_exponent, 1) - 16383 - 63);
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

TEST(LegendFormatTest, EighteenDigitsAreTheCorrectlyRoundedOnes) {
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
    int biased_exponent = static_cast<int>(random() % 0x7FFF);
    std::uint64_t significand = random() | std::uint64_t{1} << 63;
    if (biased_exponent == 0) significand >>= 1 + random() % 63;
    values.push_back(FromBits(random() & 1, biased_exponent, significand));
    // The legend's own range, a few hundred units either side of zero.
    values.push_back(FromBits(random() & 1, 16383 - 20 + static_cast<int>(random() % 30),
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

TEST(LegendFormatTest, ZeroHasNoDigits) {
  Decimal18 d{true, 1, 1};
  ToDecimal18(-0.0_ext, d);
  EXPECT_FALSE(d.negative);
  EXPECT_EQ(d.digits, 0u);
  EXPECT_EQ(d.exponent, 0);
}

TEST(LegendFormatTest, NotANumberAndInfinitiesStopTheProgram) {
  const Extended values[] = {FromBits(false, 0x7FFF, 0xC000000000000000u),
                             FromBits(false, 0x7FFF, 0x8000000000000000u),
                             FromBits(true, 0x7FFF, 0x8000000000000000u)};
  for (Extended v : values) {
    ChildResult result = RunInChild([v] {
      StartSystem();
      FormatLegendNumber(v);
    });
    EXPECT_EQ(result.exit_code, kInvalidOperation);
    EXPECT_EQ(result.output.rfind("Runtime error 207 at ", 0), 0u) << result.output;
  }
}

}  // namespace

}  // namespace rose
