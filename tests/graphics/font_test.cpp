#include "graphics/font8x8.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "graphics/framebuffer.h"

namespace rose {

namespace {

bool Blank(const Glyph& glyph) {
  for (std::uint8_t row : glyph)
    if (row != 0) return false;
  return true;
}

TEST(FontTest, PrintableCharactersHaveGlyphsAndNoOthers) {
  EXPECT_TRUE(Blank(GlyphOf(' ')));
  for (int c = 0; c < 256; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(Blank(GlyphOf(static_cast<unsigned char>(c))), c <= 32 || c >= 127);
  }
}

TEST(FontTest, EveryGlyphIsDifferent) {
  std::set<Glyph> seen;
  for (int c = 32; c <= 126; ++c) EXPECT_TRUE(seen.insert(GlyphOf(c)).second) << char(c);
}

// Neighbouring characters keep a clear column and row between them; only
// descenders reach the bottom row and only the underscore fills both.
TEST(FontTest, RightColumnAndBottomRowStayClear) {
  const std::string_view bottom_row_users = "gjpqy,_";
  for (int c = 32; c <= 126; ++c) {
    SCOPED_TRACE(std::string(1, char(c)));
    const Glyph& glyph = GlyphOf(c);
    bool right_column = false;
    for (std::uint8_t row : glyph) right_column |= (row & 0x01) != 0;
    EXPECT_EQ(right_column, c == '_');
    EXPECT_EQ(glyph[7] != 0, bottom_row_users.find(char(c)) != std::string_view::npos);
  }
}

TEST(FontTest, TextIsDrawnGlyphByGlyphInsideEachCell) {
  // "Ag" at an odd position: A from x = 13, g from x = 21, both from y = 7.
  const char* const expected[8] = {
      "..##............", ".####...........", "##..##...#####..", "##..##..##..##..",
      "######..##..##..", "##..##...#####..", "##..##......##..", "........#####...",
  };
  Framebuffer fb;
  fb.DrawText(13, 7, "Ag", 15);
  for (int y = 0; y < Framebuffer::kHeight; ++y) {
    for (int x = 0; x < Framebuffer::kWidth; ++x) {
      bool in_cells = x >= 13 && x < 29 && y >= 7 && y < 15;
      bool set = in_cells && expected[y - 7][x - 13] == '#';
      ASSERT_EQ(fb.Pixel(x, y), set ? 15 : 0) << "at " << x << "," << y;
    }
  }
}

}  // namespace

}  // namespace rose
