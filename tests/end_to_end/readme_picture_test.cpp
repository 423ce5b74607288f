// The picture shown at the top of the README is the program's own: what
// `roseplot --png` saves, with no display at all, must equal the committed
// PNG pixel for pixel, and then byte for byte, as the file is the one the
// program writes (the package's check compares the bytes). When the pixels
// differ, the new rendering is written into the build tree as
// roseplot-ACTUAL.png to be looked at; the committed picture is replaced
// by hand, with the program's own file, only after that look.
#include <gtest/gtest.h>

#include <unistd.h>

#include "tests/support/child_process.h"
#include "tests/support/golden_file.h"
#include "tests/support/rgb_image.h"
#include "tests/support/temp_dir.h"

namespace rose {

namespace {

TEST(ReadmePictureTest, CommittedPictureIsTheCaptureOfARun) {
  const GoldenFile committed = Golden(ROSEPLOT_SOURCE_DIR "/docs/roseplot.png");
  const std::string rendered = testing::TempDir() + "readme-" + std::to_string(::getpid()) + ".png";
  ChildResult capture = RunProgram({ROSEPLOT_BINARY, "--png", rendered});
  ASSERT_EQ(capture.exit_code, 0) << capture.output;
  const RgbImage picture = ReadPng(rendered);
  const std::string bytes = FileContent(rendered);
  ::unlink(rendered.c_str());
  ASSERT_FALSE(picture.Empty());
  ASSERT_TRUE(GoldenOutcome(committed, Difference(picture, ReadPng(committed.path)),
                            [&](const std::string& actual) { return WritePng(actual, picture); }));
  EXPECT_TRUE(MatchesGolden(committed, bytes));
}

}  // namespace

}  // namespace rose
