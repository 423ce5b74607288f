#include "graphics/framebuffer.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace rose {

namespace {

using Pixels = std::set<std::pair<int, int>>;

// The pixels of colour c in the picture.
Pixels PixelsOf(const Framebuffer& fb, Byte c) {
  Pixels set;
  for (int y = 0; y < Framebuffer::kHeight; ++y)
    for (int x = 0; x < Framebuffer::kWidth; ++x)
      if (fb.Pixel(x, y) == c) set.insert({x, y});
  return set;
}

TEST(FramebufferTest, LinesSetBothEndPointsAndNothingElseOutsideTheirBox) {
  struct Case {
    int x1, y1, x2, y2;
    std::size_t pixels;
  };
  const Case cases[] = {
      {10, 10, 10, 10, 1},   // zero length: one pixel
      {3, 7, 12, 7, 10},     // horizontal
      {5, 20, 5, 2, 19},     // vertical, drawn upwards
      {0, 0, 9, 9, 10},      // diagonal
      {30, 40, 10, 33, 21},  // shallow, right to left
      {50, 50, 53, 61, 12},  // steep
  };
  for (const Case& c : cases) {
    Framebuffer fb;
    fb.DrawLine(c.x1, c.y1, c.x2, c.y2, 15);
    Pixels drawn = PixelsOf(fb, 15);
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
    EXPECT_EQ(drawn.size(), c.pixels);
    EXPECT_TRUE(drawn.count({c.x1, c.y1}));
    EXPECT_TRUE(drawn.count({c.x2, c.y2}));
    for (auto [x, y] : drawn) {
      EXPECT_GE(x, std::min(c.x1, c.x2));
      EXPECT_LE(x, std::max(c.x1, c.x2));
      EXPECT_GE(y, std::min(c.y1, c.y2));
      EXPECT_LE(y, std::max(c.y1, c.y2));
    }
  }
}

TEST(FramebufferTest, LinesAreClippedAtTheScreenEdges) {
  Framebuffer fb;
  fb.DrawLine(-100, -100, 700, 700, 7);     // across the corner (0, 0) and out at the bottom
  fb.DrawLine(-32768, 479, 32767, 479, 8);  // the bottom row, far beyond both edges
  fb.DrawLine(639, -5, 639, 5, 15);         // the right column, partly above the screen
  EXPECT_EQ(fb.Pixel(0, 0), 7);
  EXPECT_EQ(fb.Pixel(479, 479), 8);  // The later line is drawn over the diagonal.
  EXPECT_EQ(fb.Pixel(478, 478), 7);
  EXPECT_EQ(PixelsOf(fb, 8).size(), 640u);
  EXPECT_EQ(PixelsOf(fb, 15).size(), 6u);
}

}  // namespace

}  // namespace rose
