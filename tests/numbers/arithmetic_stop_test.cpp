// The extended real's arithmetic under the system's floating-point traps:
// a fault of the program's own arithmetic is its run-time error, and the
// library's code runs with the traps masked.
#include <fenv.h>
#include <gtest/gtest.h>

#include "numbers/extended.h"
#include "system/fpu_traps.h"
#include "system/run_error.h"
#include "system/start.h"
#include "tests/support/child_process.h"
#include "tests/support/opaque.h"
#include "tests/support/stop_message.h"

namespace rose {

namespace {

// The arithmetic of the program itself, kept out of the compiler's reach.
const Extended zero = Opaque(0.0_ext);
const Extended huge = Opaque(1.0e4000_ext);
const Extended three = Opaque(3.0_ext);
const Extended quiet_nan = Opaque(FromBits({false, 0x7FFF, 0xC000000000000000}));

TEST(RunErrorTest, FloatingPointFaultsOfOurCodeAreErrorStops) {
  struct Case {
    const char* what;
    void (*body)();
    int code;
  };
  const Case cases[] = {
      {"division by zero", [] { [[maybe_unused]] const Extended r = Opaque(9.85_ext / zero); },
       200},
      {"overflow", [] { [[maybe_unused]] const Extended r = Opaque(huge * huge); }, 205},
      {"invalid operation", [] { [[maybe_unused]] const Extended r = Opaque(zero / zero); }, 207},
      // <, <=, > and >= are ordered comparisons: a not-a-number is invalid
      // there (== and != are quiet).
      {"ordered comparison with a not-a-number",
       [] { [[maybe_unused]] const bool less = Opaque(quiet_nan < three); }, 207},
      {"Trunc beyond 32 bits", [] { [[maybe_unused]] volatile Int32 t = Trunc(2147483648.0_ext); },
       207},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectErrorStop(c.body, c.code);
  }
}

// The hardware extended real's traps, which the software one has not.
#if !ROSEPLOT_SOFT_EXTENDED
TEST(RunErrorTest, LibraryCodeRunsWithTheTrapsMaskedAndCannotChangeOurArithmetic) {
  ChildResult result = RunInChild([] {
    StartSystem();
    std::uint16_t before = 0;
    asm volatile("fnstcw %0" : "=m"(before));
    {
      FpuTrapsMasked masked;
      // As a library may do inside its own code: divide by zero, and switch
      // the rounding upwards and the x87's precision to 53 bits.
      const Extended r = Opaque(1.0_ext / zero);
      if (r != __builtin_infl()) ::_exit(3);
      // The library's own control word, traps masked as it found them: one
      // that unmasked a trap with its flag raised would fault in the
      // library's next instruction.
      fesetround(FE_UPWARD);
      std::uint16_t library = 0;
      asm volatile("fnstcw %0" : "=m"(library));
      const std::uint16_t double_precision =
          static_cast<std::uint16_t>((library & ~0x0300) | 0x0200);
      asm volatile("fldcw %0" : : "m"(double_precision));
    }
    std::uint16_t after = 0;
    asm volatile("fnstcw %0" : "=m"(after));
    if (after != before) ::_exit(4);
    if (fegetround() != FE_TONEAREST) ::_exit(5);
    // 1/3 to nearest in 64 bits, and no flag left behind to trap on.
    const Extended third = Opaque(1.0_ext / three);
    if (third != 0xa.aaaaaaaaaaaaaabp-5_ext) ::_exit(6);
  });
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, "");
}
#endif

TEST(RunErrorTest, TruncKeepsTheWholePartTowardZero) {
  EXPECT_EQ(Trunc(-0.3_ext), 0);
  EXPECT_EQ(Trunc(330.757_ext), 330);
  EXPECT_EQ(Trunc(-6.99_ext), -6);
  EXPECT_EQ(Trunc(2147483647.9_ext), 2147483647);
  EXPECT_EQ(Trunc(-2147483648.9_ext), -2147483647 - 1);
  // Halves, which round to even on the way, and values one step below whole.
  EXPECT_EQ(Trunc(0.5_ext), 0);
  EXPECT_EQ(Trunc(1.5_ext), 1);
  EXPECT_EQ(Trunc(2.5_ext), 2);
  EXPECT_EQ(Trunc(-1.5_ext), -1);
  EXPECT_EQ(Trunc(-2.5_ext), -2);
  EXPECT_EQ(Trunc(2147483647.5_ext), 2147483647);
  EXPECT_EQ(Trunc(-2147483648.5_ext), -2147483647 - 1);
  EXPECT_EQ(Trunc(0x1.4afffffffffffffep+8_ext), 330);
  EXPECT_EQ(Trunc(-0x1.4afffffffffffffep+8_ext), -330);
  EXPECT_EQ(Trunc(331.0_ext), 331);
  EXPECT_EQ(Trunc(-0.0_ext), 0);
  EXPECT_EQ(Low16(70000), 4464);
  EXPECT_EQ(Low16(-1), -1);
}

}  // namespace

}  // namespace rose
