#include "numbers/real48.h"

#include <gtest/gtest.h>

#include "tests/support/stop_message.h"

namespace rose {

namespace {

constexpr Real48 kTenth = Real48Constant("0.1");
constexpr Real48 kMargin = Real48Constant("0.001");
constexpr Real48 kThird = Real48Ratio(1, 3);

TEST(Real48Test, ConstantsAreTheNearestSixByteReals) {
  struct Case {
    const char* what;
    Real48 real;
    std::uint64_t bits;
    Extended value;
  };
  const Case cases[] = {
      // 0.1000000000000227373...
      {"0.1", kTenth, 0x4CCCCCCCCD7D, 0x1.999999999ap-4_ext},
      // 0.000999999999999445776...
      {"0.001", kMargin, 0x03126E978D77, 0x1.0624dd2f1ap-10_ext},
      // 0.33333333333348491...
      {"1/3", kThird, 0x2AAAAAAAAB7F, 0x1.5555555556p-2_ext},
      {"1.0", Real48Constant("1.0"), 0x000000000081, 1.0_ext},
      {"5.0", Real48Constant("5.0"), 0x200000000083, 5.0_ext},
      {"-5e0", Real48Constant("-5e0"), 0xA00000000083, -5.0_ext},
      {"+0.5e1 as 50E-1", Real48Constant("50E-1"), 0x200000000083, 5.0_ext},
      {"-2/6", Real48Ratio(-2, 6), 0xAAAAAAAAAB7F, -0x1.5555555556p-2_ext},
      {"0", Real48Constant("0.000"), 0, 0.0_ext},
      {"-0", Real48Constant("-0"), 0, 0.0_ext},
      // 1 + 2^-40 lies halfway between 1 and 1 + 2^-39: to the even one.
      {"tie down to even", Real48Constant("1.0000000000009094947017729282379150390625"), 0x81,
       1.0_ext},
      // 1 + 3 * 2^-40 lies halfway between 1 + 2^-39 and 1 + 2^-38.
      {"tie up to even", Real48Constant("1.0000000000027284841053187847137451171875"),
       0x000000000281, 0x1.0000000004p+0_ext},
      {"just above a tie", Real48Constant("1.00000000000090949470177292823791503906250001"),
       0x000000000181, 0x1.0000000002p+0_ext},
      // The range's ends: 2^-128 and the largest, (2 - 2^-39) * 2^126.
      {"2^-128",
       Real48Constant("2."
                      "9387358770557187699218413430556141945466638919302188037718792656960431486368"
                      "17932128906250e-39"),
       0x000000000001, 0x1p-128_ext},
      {"2^-129 underflows", Real48Constant("1.5e-39"), 0, 0.0_ext},
      {"largest", Real48Constant("1.7014118346031e38"), 0x7FFFFFFFFFFF, 0x1.fffffffffep+126_ext},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Real48Bits(c.real), c.bits) << std::hex << Real48Bits(c.real);
    EXPECT_EQ(ToExtended(c.real), c.value);
  }
}

TEST(Real48Test, BytesAreExponentThenFractionWithTheSignOnTop) {
  constexpr Real48 minus_tenth = Real48Constant("-0.1");
  EXPECT_EQ(minus_tenth.bytes, (std::array<Byte, 6>{0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0xCC}));
  EXPECT_EQ(Real48FromBits(Real48Bits(minus_tenth)), minus_tenth);
  // An exponent byte of 0 is zero whatever the fraction bytes hold.
  EXPECT_EQ(ToExtended(Real48{{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}), 0.0_ext);
}

TEST(Real48Test, ExtendedValuesRoundToNearestWithTiesAwayFromZero) {
  struct Case {
    const char* what;
    Extended value;
    Extended rounded;
  };
  const Case cases[] = {
      {"exact", 0x1.5555555556p-2_ext, 0x1.5555555556p-2_ext},
      {"tie", 0x1.0000000001p+0_ext, 0x1.0000000002p+0_ext},
      {"negative tie", -0x1.0000000001p+0_ext, -0x1.0000000002p+0_ext},
      {"just below a tie", 0x1.0000000000fffffep+0_ext, 1.0_ext},
      {"just above a tie", 0x1.0000000001000002p+0_ext, 0x1.0000000002p+0_ext},
      {"carry into the exponent", 0x1.ffffffffffp+0_ext, 2.0_ext},
      {"zero", 0.0_ext, 0.0_ext},
      {"negative zero has no sign", -0.0_ext, 0.0_ext},
      {"smallest", 0x1p-128_ext, 0x1p-128_ext},
      {"rounds up to the smallest", 0x1.ffffffffffp-129_ext, 0x1p-128_ext},
      {"underflow", 0x1.fffffffffep-129_ext, 0.0_ext},
      {"subnormal extended", 0x1p-16400_ext, 0.0_ext},
      {"largest", 0x1.fffffffffe8p+126_ext, 0x1.fffffffffep+126_ext},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Real48 r = RoundToReal48(c.value);
    EXPECT_EQ(ToExtended(r), c.rounded);
    if (c.rounded == 0.0_ext) {
      EXPECT_EQ(Real48Bits(r), 0u);
    }
  }
}

TEST(Real48Test, MinorHalfLengthIsTheThirdOfTheMajorOneRoundedBack) {
  Extended product = ToExtended(kTenth) * ToExtended(kThird);
  Real48 h = RoundToReal48(product);
  // 0.0333333333333598...
  EXPECT_EQ(Real48Bits(h), 0x08888888897Cu);
  EXPECT_EQ(ToExtended(h), 0x1.1111111112p-5_ext);
}

TEST(Real48Test, OutOfRangeValuesStopTheProgram) {
  struct Case {
    const char* what;
    Extended value;
    int code;
  };
  const Case cases[] = {
      {"rounds up to 2^127", 0x1.ffffffffffp+126_ext, 205},
      {"far too large", -1e300_ext, 205},
      {"infinity", FromBits({false, 0x7FFF, 0x8000000000000000u}), 205},
      // The x87's answer to 0 / 0.
      {"not a number", FromBits({true, 0x7FFF, 0xC000000000000000u}), 207},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectErrorStop([&] { RoundToReal48(c.value); }, c.code);
  }
}

}  // namespace

}  // namespace rose
