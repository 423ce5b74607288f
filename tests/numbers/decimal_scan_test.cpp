#include "numbers/decimal_scan.h"

#include <gtest/gtest.h>

#include "numbers/decimal_extended.h"

namespace rose {

namespace {

// The scanner and the conversion work while the program is built as well.
static_assert(ScanNumber("-1.5e+3").Form() == NumberForm::kDecimal);
static_assert(ScanNumber("0x1.8p63").Form() == NumberForm::kHexadecimal);
static_assert(ParseDecimal("1e-5000").underflow && !ParseDecimal("4e-4951").underflow);

TEST(DecimalScanTest, EachTextIsDecimalHexadecimalOrRefused) {
  struct Case {
    const char* text;
    NumberForm form;
  };
  constexpr NumberForm kDecimal = NumberForm::kDecimal;
  constexpr NumberForm kHexadecimal = NumberForm::kHexadecimal;
  constexpr NumberForm kRefused = NumberForm::kRefused;
  const Case cases[] = {
      {"0", kDecimal},
      {"-0.5", kDecimal},
      {"12e3", kDecimal},
      {"1.5E-3", kDecimal},
      {"7e+2", kDecimal},
      {"0000.000", kDecimal},
      {"0x10", kHexadecimal},
      {"0X1.8P-3", kHexadecimal},
      {"0x.8p1", kHexadecimal},
      {"0x1.", kHexadecimal},
      {"0xfe", kHexadecimal},
      {"-0x1p0", kRefused},
      {"", kRefused},
      {"-", kRefused},
      {"+1", kRefused},
      {".5", kRefused},
      {"5.", kRefused},
      {"-.5", kRefused},
      {"1e", kRefused},
      {"1e+", kRefused},
      {"1.2.3", kRefused},
      {"1 ", kRefused},
      {" 1", kRefused},
      {"1e5e5", kRefused},
      {"inf", kRefused},
      {"nan", kRefused},
      {"0x", kRefused},
      {"0x.p1", kRefused},
      {"0x1p", kRefused},
      {"0x1e5", kHexadecimal},
      {"0x1.8e3p1", kHexadecimal},
      {"1p3", kRefused},
      {"0x1p0x", kRefused},
  };
  for (const Case& c : cases) EXPECT_EQ(ScanNumber(c.text).Form(), c.form) << c.text;
}

TEST(DecimalScanTest, TheTextIsCutIntoItsParts) {
  const NumberText d = ScanNumber("-12.50e-3x");
  EXPECT_TRUE(d.negative);
  EXPECT_FALSE(d.hexadecimal);
  EXPECT_EQ(d.whole, "12");
  EXPECT_TRUE(d.point);
  EXPECT_EQ(d.fraction, "50");
  EXPECT_TRUE(d.exponent_mark);
  EXPECT_EQ(d.Exponent(), -3);
  EXPECT_EQ(d.rest, "x");

  const NumberText h = ScanNumber("0xA.cp+63");
  EXPECT_TRUE(h.hexadecimal);
  EXPECT_EQ(h.whole, "A");
  EXPECT_EQ(h.fraction, "c");
  EXPECT_EQ(h.Exponent(), 63);
  EXPECT_EQ(h.rest, "");

  // An exponent far beyond every range stays far beyond it.
  EXPECT_GE(ScanNumber("1e99999999999999999999").Exponent(), 100000000);
  EXPECT_LE(ScanNumber("1e-99999999999999999999").Exponent(), -100000000);
}

TEST(DecimalScanTest, UnderflowIsATextOtherThanZeroThatRoundsToZero) {
  struct Case {
    const char* text;
    bool overflow;
    bool underflow;
  };
  const Case cases[] = {
      {"0e-99999", false, false},
      {"-0.000", false, false},
      {"4e-4951", false, false},                      // the least subnormal
      {"1.8225997659412373013e-4951", false, false},  // just above half of it: rounds up to it
      {"1.8225997659412373012e-4951", false, true},   // just below
      {"1e-4951", false, true},
      {"-5e-99999", false, true},
      {"1e5000", true, false},
      {"1.18973149535723176509e4932", true, false},
      {"1.18973149535723176502e4932", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ParsedDecimal parsed = ParseDecimal(c.text);
    EXPECT_TRUE(parsed.ok);
    EXPECT_EQ(parsed.overflow, c.overflow);
    EXPECT_EQ(parsed.underflow, c.underflow);
  }
  EXPECT_FALSE(ParseDecimal("0x1p-20000").ok);  // a decimal reader reads decimals only
  EXPECT_TRUE(ParseNumber("0x1p-20000").underflow);
}

}  // namespace

}  // namespace rose
