// The whole screen picture of a run with the program's settings, call by
// call, against a reviewed golden transcript.
#include <gtest/gtest.h>

#include "console/console.h"
#include "graphics/drivers/recording_driver.h"
#include "graphics/graph.h"
#include "plotunit/drawing_state.h"
#include "program/rose_program.h"
#include "tests/support/recorded_screen.h"
#include "tests/support/temp_dir.h"

namespace rose {

namespace {

using PictureTest = RecordedScreenTest;

TEST_F(PictureTest, WholeRunDrawsTheReviewedPicture) {
  driver.KeysOnWait({' '});
  RunRosePlot();
  const std::string golden_path = ROSEPLOT_TEST_DATA "/screen_calls.txt";
  const std::string golden = FileContent(golden_path);
  const std::string actual = ROSEPLOT_TEST_OUTPUT "/screen_calls-ACTUAL.txt";
  if (golden != driver.Transcript()) WriteFile(actual, driver.Transcript());
  EXPECT_EQ(driver.Transcript(), golden) << "the calls made are in " << actual;
}

}  // namespace

}  // namespace rose
