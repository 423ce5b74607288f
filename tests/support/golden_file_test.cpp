// The golden-file comparison the picture and plot tests share: a result
// that differs is left beside the build as <name>-ACTUAL.<ext>, and the
// next run that passes removes it.
#include "tests/support/golden_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/support/temp_dir.h"

namespace rose {

namespace {

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

TEST(GoldenFileTest, ADifferenceIsLeftAsActualUntilARunPasses) {
  TempDir dir;
  WriteFile(dir / "calls.txt", "line 1\nline 2\n");
  const GoldenFile golden = GoldenIn(dir.Path(), dir / "calls.txt");
  ASSERT_EQ(golden.actual, dir / "calls-ACTUAL.txt");

  const testing::AssertionResult differs = MatchesGolden(golden, "line 1\nline 3\n");
  EXPECT_FALSE(differs);
  const std::string message = differs.message();
  EXPECT_NE(message.find(golden.path), std::string::npos) << message;
  EXPECT_NE(message.find(golden.actual), std::string::npos) << message;
  EXPECT_NE(message.find("byte 12, line 2"), std::string::npos) << message;
  EXPECT_EQ(FileContent(golden.actual), "line 1\nline 3\n");

  // The fault mended: the run passes and the stale ACTUAL file goes.
  EXPECT_TRUE(MatchesGolden(golden, "line 1\nline 2\n"));
  EXPECT_FALSE(Exists(golden.actual));
  EXPECT_EQ(FileContent(golden.path), "line 1\nline 2\n");
}

TEST(GoldenFileTest, AComparisonOfItsOwnKindSharesTheActualHandling) {
  TempDir dir;
  // A golden file that two tests compare with: each leaves its own file.
  const GoldenFile golden = GoldenIn(dir.Path(), "data/picture.png", "stdout");
  ASSERT_EQ(golden.actual, dir / "picture-stdout-ACTUAL.png");
  int writes = 0;
  auto write = [&](const std::string& path) {
    ++writes;
    WriteFile(path, "pixels");
    return true;
  };
  EXPECT_FALSE(GoldenOutcome(golden, "pixel (3, 4) differs", write));
  EXPECT_EQ(FileContent(golden.actual), "pixels");
  EXPECT_TRUE(GoldenOutcome(golden, "", write));
  EXPECT_EQ(writes, 1);
  EXPECT_FALSE(Exists(golden.actual));
  // A golden file that cannot be read is a difference, never a pass.
  EXPECT_FALSE(MatchesGolden(GoldenIn(dir.Path(), dir / "missing.hgl"), ""));
  EXPECT_EQ(FileContent(dir / "missing-ACTUAL.hgl"), "");
  EXPECT_TRUE(Exists(dir / "missing-ACTUAL.hgl"));
}

}  // namespace

}  // namespace rose
