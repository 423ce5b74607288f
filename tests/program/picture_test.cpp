// The whole screen picture of a run with the program's settings, call by
// call, against a reviewed golden transcript.
#include <gtest/gtest.h>

#include "graphics/drivers/recording_driver.h"
#include "graphics/graph.h"
#include "plotunit/drawing_state.h"
#include "program/rose_program.h"
#include "tests/support/golden_file.h"
#include "tests/support/recorded_screen.h"

namespace rose {

namespace {

using PictureTest = RecordedScreenTest;

TEST_F(PictureTest, WholeRunDrawsTheReviewedPicture) {
  driver.KeysOnWait({' '});
  RunRosePlot();
  EXPECT_TRUE(MatchesGolden(Golden(ROSEPLOT_TEST_DATA "/screen_calls.txt"), driver.Transcript()));
}

}  // namespace

}  // namespace rose
