#include "numbers/decimal_extended.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <random>
#include <string>

#include "numbers/hardware_extended.h"

namespace {

using rose::ExtendedBits;
using rose::ExtendedBitsOf;
using rose::ParseDecimal;

constexpr ExtendedBits Parsed(const char* text) { return ParseDecimal(text).bits; }

// The program's constants, read while it is built, are the compiler's own.
static_assert(Parsed("0.02") == ExtendedBitsOf(0.02L));
static_assert(Parsed("2.0") == ExtendedBitsOf(2.0L));
static_assert(Parsed("-7.0") == ExtendedBitsOf(-7.0L));
static_assert(Parsed("0.1") == ExtendedBits{false, 0x3FFB, 0xCCCCCCCCCCCCCCCDu});
static_assert(Parsed("6.28318530717958647692528676655900577") ==
              ExtendedBitsOf(6.28318530717958647692528676655900577L));
static_assert(rose::ToLongDouble(Parsed("6.28318530717958647692528676655900577")) ==
              0xc.90fdaa22168c235p-1L);

TEST(DecimalExtendedTest, TextIsADecimalNumberAndNothingMore) {
  struct Case {
    const char* text;
    bool ok;
  };
  const Case cases[] = {
      {"0", true},   {"-0.5", true}, {"12e3", true},   {"1.5E-3", true}, {"7e+2", true},
      {"", false},   {"-", false},   {"+1", false},    {".5", false},    {"5.", false},
      {"1e", false}, {"1e+", false}, {"1.2.3", false}, {"1 ", false},    {"0x10", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseDecimal(c.text).ok, c.ok) << c.text;
}

TEST(DecimalExtendedTest, TheEndsOfTheRange) {
  struct Case {
    const char* text;
    ExtendedBits bits;
    bool overflow;
  };
  const Case cases[] = {
      {"-0.0e12", {true, 0, 0}, false},
      {"1.18973149535723176502e4932", {false, 0x7FFE, 0xFFFFFFFFFFFFFFFFu}, false},
      {"1.18973149535723176509e4932", {false, 0x7FFF, 0x8000000000000000u}, true},
      {"-1e5000", {true, 0x7FFF, 0x8000000000000000u}, true},
      {"3.6451995318824746025e-4951", {false, 0, 1}, false},  // the smallest subnormal
      // Half of it is 1.82259976594123730126...e-4951.
      {"1.8225997659412373012e-4951", {false, 0, 0}, false},
      {"-1.8225997659412373013e-4951", {true, 0, 1}, false},
      {"1e-6000", {false, 0, 0}, false},
      // Exponents beyond 64 bits, with digits after the point counted in:
      // no wrap-around to the other end.
      {"0.001e-9223372036854775807", {false, 0, 0}, false},
      {"-0.0000000000000000000000000000000000000000000000000000000000006e-"
       "778611417081561150563302544701277152776430889578412729074970755",
       {true, 0, 0},
       false},
      {"0.001e+18446744073709551617", {false, 0x7FFF, 0x8000000000000000u}, true},
      {"3.36210314311209350626e-4932", {false, 1, 0x8000000000000000u}, false},
  };
  for (const Case& c : cases) {
    const rose::ParsedDecimal p = ParseDecimal(c.text);
    EXPECT_EQ(p.bits, c.bits) << c.text << " " << std::hex << p.bits.biased_exponent << ":"
                              << p.bits.significand;
    EXPECT_EQ(p.overflow, c.overflow) << c.text;
  }
}

// glibc's strtold rounds correctly: random texts of every length and
// magnitude give its bits.
TEST(DecimalExtendedTest, RandomTextsAsStrtold) {
  std::mt19937_64 rng(0xDEC1A1);
  int mismatches = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string text = rng() % 2 ? "-" : "";
    const int integer_digits = 1 + static_cast<int>(rng() % 25);
    const int fraction_digits = static_cast<int>(rng() % 30);
    auto digit = [&] { return static_cast<char>('0' + rng() % 10); };
    for (int k = 0; k < integer_digits; ++k) text += digit();
    if (fraction_digits > 0) {
      text += '.';
      for (int k = 0; k < fraction_digits; ++k) text += digit();
    }
    const long exponent =
        i % 4 == 0 ? static_cast<long>(rng() % 10000) - 5000 : static_cast<long>(rng() % 80) - 40;
    text += "e" + std::to_string(exponent);
    errno = 0;
    const long double expected = std::strtold(text.c_str(), nullptr);
    const bool overflow =
        errno == ERANGE && expected != 0.0L && ExtendedBitsOf(expected).biased_exponent == 0x7FFF;
    const rose::ParsedDecimal p = ParseDecimal(text);
    if (!p.ok || p.bits != ExtendedBitsOf(expected) || p.overflow != overflow) {
      if (++mismatches <= 10) ADD_FAILURE() << text;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
