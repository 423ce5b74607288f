// The whole screen picture of a run with the program's settings, call by
// call, against a reviewed golden transcript.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/console.h"
#include "platform/graph.h"
#include "platform/recording_driver.h"
#include "plotunit/drawing_state.h"
#include "program/rose_program.h"
#include "tests/support/recorded_screen.h"

namespace rose {

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

using PictureTest = RecordedScreenTest;

TEST_F(PictureTest, WholeRunDrawsTheReviewedPicture) {
  driver.KeysOnWait({' '});
  RunRosePlot();
  const std::string golden_path = ROSEPLOT_TEST_DATA "/screen_calls.txt";
  const std::string golden = ReadFile(golden_path);
  if (golden != driver.Transcript()) {
    std::ofstream(golden_path + ".actual") << driver.Transcript();
  }
  EXPECT_EQ(driver.Transcript(), golden) << "the calls made are in " << golden_path << ".actual";
}

}  // namespace

}  // namespace rose
