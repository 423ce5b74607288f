#include "program/legend_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "platform/platform.h"
#include "platform/run_error.h"
#include "tests/support/child_process.h"

namespace rose {

namespace {

// The sum the world window forms for its top edge with the program's
// settings: 4.850000000000000000347...
volatile Extended kHeight = 9.85L;
volatile Extended kBottom = -5.0L;

TEST(LegendFormatTest, NumbersAreOneDecimalRightAlignedInFiveToTenCharacters) {
  struct Case {
    Extended value;
    const char* text;
  };
  const Case cases[] = {
      {-7.0L, " -7.0"},
      {6.52351453855878634681L, "  6.5"},  // the window's right edge
      {kHeight + kBottom, "  4.9"},        // just above 4.85
      {2.0L, "  2.0"},
      {20.047L, " 20.0"},
      {14.7000000000000000007L, " 14.7"},
      {10.0L, " 10.0"},
      {-10.0L, "-10.0"},
      {123.4L, "123.4"},
      {-0.04L, " -0.0"},
      {0.0L, "  0.0"},
      {-0.0L, "  0.0"},  // a negative zero is not below zero
      {0.05L, "  0.1"},
      {0.25L, "  0.3"},  // half away from zero, not to even
      {-0.25L, " -0.3"},
      {9.96L, " 10.0"},
      {-100.0L, "-100.0"},
      {99999.95L, "100000.0"},
      {-1234567891.0L, "-123456789"},
      // 4.85L lies below 4.85 by less than half a unit of the 18th digit, so
      // does the next value down, and so its 18 digits are 4.85000000000000000.
      {4.85L, "  4.9"},
      {0x9.b33333333333332p-1L, "  4.9"},
      // Below 0.05 by less than half a unit of the 18th digit.
      {0xc.cccccccccccccccp-8L, "  0.1"},
      // The nearest double of 4.85 lies well below it.
      {static_cast<Extended>(4.85), "  4.8"},
      // 18 digits 9999999999.96000000: the tenths carry into an 11th digit.
      {9999999999.96L, "1000000000"},
      {1e30L, "1000000000"},
      {-1e30L, "-100000000"},
      {LDBL_MAX, "1189731495"},
      {LDBL_TRUE_MIN, "  0.0"},
      {-LDBL_TRUE_MIN, " -0.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(std::string(FormatLegendNumber(c.value).View()), c.text);
  }
}

// The C library's conversion is correctly rounded: it is the reference for
// the 18-digit form.
Decimal18 FromPrintf(Extended value) {
  char text[64];
  {
    FpuTrapsMasked masked;
    std::snprintf(text, sizeof text, "%.17Le", value);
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
  std::uint16_t sign_exponent = static_cast<std::uint16_t>(negative << 15 | biased_exponent);
  unsigned char bytes[sizeof(Extended)] = {};
  std::memcpy(bytes, &significand, 8);
  std::memcpy(bytes + 8, &sign_exponent, 2);
  Extended value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

TEST(LegendFormatTest, EighteenDigitsAreTheCorrectlyRoundedOnes) {
  std::mt19937_64 random(20240601);
  std::vector<Extended> values = {1.0L, 0.1L, 9.85L, LDBL_MAX, LDBL_MIN, LDBL_TRUE_MIN,
                                  // Powers of two where the first digit's power of ten is hardest
                                  // to guess from the binary exponent.
                                  0x1p16025L, 0x1p-16314L, 0x1p-16417L,
                                  // Ties of the 18th digit go to even.
                                  100000000000000000.5L, 100000000000000001.5L,
                                  999999999999999999.5L, 0.5L, 1e17L, 1e18L - 1.0L};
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
    values.push_back(static_cast<Extended>(digits) + 0.5L);
  }
  for (Extended v : values) {
    Decimal18 ours;
    ToDecimal18(v, ours);
    Decimal18 reference = FromPrintf(v);
    SCOPED_TRACE(testing::Message() << std::hexfloat << v);
    EXPECT_EQ(ours.negative, reference.negative);
    EXPECT_EQ(ours.digits, reference.digits);
    EXPECT_EQ(ours.exponent, reference.exponent);
  }
}

TEST(LegendFormatTest, ZeroHasNoDigits) {
  Decimal18 d{true, 1, 1};
  ToDecimal18(-0.0L, d);
  EXPECT_FALSE(d.negative);
  EXPECT_EQ(d.digits, 0u);
  EXPECT_EQ(d.exponent, 0);
}

TEST(LegendFormatTest, NotANumberAndInfinitiesStopTheProgram) {
  const Extended values[] = {std::numeric_limits<Extended>::quiet_NaN(),
                             std::numeric_limits<Extended>::infinity(),
                             -std::numeric_limits<Extended>::infinity()};
  for (Extended v : values) {
    ChildResult result = RunInChild([v] {
      StartPlatform();
      FormatLegendNumber(v);
    });
    EXPECT_EQ(result.exit_code, kInvalidOperation);
    EXPECT_EQ(result.output.rfind("Runtime error 207 at ", 0), 0u) << result.output;
  }
}

}  // namespace

}  // namespace rose
