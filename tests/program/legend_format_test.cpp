#include "program/legend_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "numbers/decimal_extended.h"
#include "system/run_error.h"
#include "tests/support/opaque.h"
#include "tests/support/stop_message.h"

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

TEST(LegendFormatTest, TheCurvesNumbersAreShownAsTyped) {
  struct Case {
    const char* typed;
    const char* text;
  };
  const Case cases[] = {
      {"3.5", "3.5"},
      {"7", "7.0"},
      {"2.25", "2.25"},
      {"-2.5", "-2.5"},
      {"0", "0.0"},
      {"-0", "0.0"},
      {"12345678901", "12345678901.0"},
      {"999999999999999.9", "999999999999999.9"},  // the last plain one
      {"1e15", "1.0E+15"},
      {"1e18", "1.0E+18"},
      {"-1.5e30", "-1.5E+30"},
      {"0.0001", "0.0001"},  // the smallest plain one
      {"0.00001234", "1.234E-05"},
      {"1e-300", "1.0E-300"},
      {"0.1", "0.1"},
      // More digits than an extended real holds: the 20 that tell it apart.
      {"3.14159265358979323846264", "3.1415926535897932385"},
      {"1.18973149535723176502e4932", "1.189731495357231765E+4932"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(std::string(TypedLegendNumber(FromBits(ParseDecimal(c.typed).bits)).View()), c.text);
  }
}

Extended FromBits(bool negative, int biased_exponent, std::uint64_t significand) {
  return rose::FromBits({negative, biased_exponent, significand});
}

TEST(LegendFormatTest, NotANumberAndInfinitiesStopTheProgram) {
  const Extended values[] = {FromBits(false, 0x7FFF, 0xC000000000000000u),
                             FromBits(false, 0x7FFF, 0x8000000000000000u),
                             FromBits(true, 0x7FFF, 0x8000000000000000u)};
  for (Extended v : values) {
    ExpectErrorStop([v] { FormatLegendNumber(v); }, kInvalidOperation);
    ExpectErrorStop([v] { TypedLegendNumber(v); }, kInvalidOperation);
  }
}

}  // namespace

}  // namespace rose
