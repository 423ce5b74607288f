#include "system/run_error.h"

#include <gtest/gtest.h>

#include "tests/support/child_process.h"
#include "tests/support/stop_message.h"

namespace rose {

namespace {

TEST(RunErrorTest, MessageHasThreeDigitsAPlaceAndCrLf) {
  EXPECT_EQ(RunErrorText(3, 0x0001ABCD).View(), "Runtime error 003 at 0001:ABCD.\r\n");
  EXPECT_EQ(RunErrorText(207, 0x00C0FFEE).View(), "Runtime error 207 at 00C0:FFEE.\r\n");
}

TEST(RunErrorTest, StopWritesTheMessageAndExitsWithTheNumber) {
  ChildResult result = RunInChild([] { RunError(102); });
  EXPECT_EQ(result.exit_code, 102);
  EXPECT_EQ(WithoutPlace(result.output), "Runtime error 102 at XXXX:XXXX.\r\n");
}

}  // namespace

}  // namespace rose
