#include "plotunit/clipping.h"
#include "tests/support/extended_text.h"

#include <gtest/gtest.h>

namespace rose {

namespace {

constexpr WorldRect kRect{0.0_ext, 0.0_ext, 10.0_ext, 10.0_ext};

TEST(ClippingTest, OutCodeSaysBeyondWhichEdgesAPointLies) {
  struct Case {
    WorldPoint p;
    Byte code;
  };
  const Case cases[] = {
      {{5, 5}, 0},
      {{10, 10}, 0},
      {{0, 10}, 0},
      {{5, 11}, kAbove},
      {{5, -1}, kBelow},
      {{11, 5}, kRight},
      {{-1, 5}, kLeft},
      {{11, 11}, kAbove | kRight},
      {{-1, -1}, kBelow | kLeft},
  };
  for (const Case& c : cases) {
    Byte code = 0xFF;
    OutCode(c.p.x, c.p.y, code, kRect);
    EXPECT_EQ(code, c.code) << "(" << c.p.x << ", " << c.p.y << ")";
  }
}

TEST(ClippingTest, SegmentsAreCutToTheRectangleFirstEndFirst) {
  struct Case {
    const char* what;
    WorldPoint p0, p1;
    WorldPoint cut0, cut1;
    bool visible;
  };
  const Case cases[] = {
      {"inside to the right", {5, 5}, {15, 5}, {5, 5}, {10, 5}, true},
      {"across, left then right", {-5, 5}, {15, 5}, {0, 5}, {10, 5}, true},
      {"across, below then above", {5, -5}, {5, 15}, {5, 0}, {5, 10}, true},
      {"along the right edge", {10, 10}, {10, 0}, {10, 10}, {10, 0}, true},
      {"through the corner", {5, 15}, {15, 5}, {10, 10}, {10, 10}, true},
      // p0 is cut to the upper edge at (11, 10), right of the rectangle,
      // where p1 lies as well.
      {"past the corner, rejected after a cut", {8, 13}, {13, 8}, {11, 10}, {13, 8}, false},
      {"above and right, the upper edge first", {12, 15}, {5, 5}, {8.5_ext, 10}, {5, 5}, true},
      {"below and left, the lower edge first", {-2, -3}, {12, 4}, {4, 0}, {10, 3}, true},
      // p1's cut is made from the ends as they came in, not from p0 as cut.
      {"from the entry ends",
       {-5, -5},
       {10.1_ext, 5.1_ext},
       {0x1.3cd4e930288df0c8p+1_ext, 0},
       {10, 0x1.421e843d087a10f4p+2_ext},
       true},
      {"both left", {-5, 2}, {-1, 8}, {-5, 2}, {-1, 8}, false},
      // Through a corner, where each cut rounds to just beyond the other
      // edge: cut by cut, the end would alternate between the two edges
      // without end. It is taken onto the corner.
      {"first end stuck at the corner",
       {19.2_ext, 19.2_ext},
       {4.6_ext, 4.6_ext},
       {10, 10},
       {4.6_ext, 4.6_ext},
       true},
      {"first end stuck, steeper",
       {19.3_ext, 31.7_ext},
       {6.1_ext, 0.9_ext},
       {10, 10},
       {6.1_ext, 0.9_ext},
       true},
      {"second end stuck at the corner",
       {0.1_ext, 0.1_ext},
       {14.2_ext, 14.2_ext},
       {0.1_ext, 0.1_ext},
       {10, 10},
       true},
      {"both ends beyond a corner",
       {-0.1_ext, -0.1_ext},
       {12.6_ext, 12.6_ext},
       {0, 0},
       {10, 10},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorldPoint p0 = c.p0;
    WorldPoint p1 = c.p1;
    bool visible = !c.visible;
    ClipLine(p0, p1, kRect, visible);
    EXPECT_EQ(visible, c.visible);
    EXPECT_EQ(p0.x, c.cut0.x);
    EXPECT_EQ(p0.y, c.cut0.y);
    EXPECT_EQ(p1.x, c.cut1.x);
    EXPECT_EQ(p1.y, c.cut1.y);
  }
}

TEST(ClippingTest, APointPassedAsBothEndsIsOnlyClassified) {
  struct Case {
    WorldPoint p;
    bool visible;
  };
  const Case cases[] = {{{5, 5}, true}, {{10, 0}, true}, {{20, 20}, false}, {{-1, 5}, false}};
  for (const Case& c : cases) {
    WorldPoint p = c.p;
    bool visible = !c.visible;
    ClipLine(p, p, kRect, visible);
    EXPECT_EQ(visible, c.visible);
    EXPECT_EQ(p.x, c.p.x);
    EXPECT_EQ(p.y, c.p.y);
  }
}

}  // namespace

}  // namespace rose
