// The picture as the window shows it, for windows of many sizes: every
// pixel of the window against where the picture must be, at which scale.
#include "graphics/render.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace rose {

namespace {

constexpr std::uint32_t kUntouched = 0xdeadbeef;

// Colour c of the palette as a pixel: distinct for each colour.
constexpr std::uint32_t Pixel(int c) {
  return 0xff000000u | static_cast<std::uint32_t>(c) * 0x10203u;
}

// A colour for every pixel that differs from the one to its right and the
// one below, and never colour 0: a picture shifted or scaled wrongly by one
// pixel, or a border drawn over it, shows.
Byte PatternColour(int x, int y) { return static_cast<Byte>(1 + (x + 2 * y) % 15); }

TEST(RenderTest, ThePictureIsScaledByTheLargestWholeFactorAndCentredOnColourZero) {
  Framebuffer picture;
  for (int y = 0; y < Framebuffer::kHeight; ++y) {
    for (int x = 0; x < Framebuffer::kWidth; ++x) picture.SetPixel(x, y, PatternColour(x, y));
  }
  PixelColours colours;
  for (int c = 0; c < 16; ++c) colours[c] = Pixel(c);
  struct Case {
    int width, height;
    int padding;  // pixels from the end of a row to the start of the next
    int scale, left, top;
  };
  const Case cases[] = {
      {640, 480, 0, 1, 0, 0},
      {641, 481, 0, 1, 0, 0},  // the odd pixel goes to the right and the bottom
      {643, 483, 5, 1, 1, 1},
      {1279, 959, 0, 1, 319, 239},  // one pixel short of twice
      {1280, 960, 0, 2, 0, 0},
      {1300, 1000, 3, 2, 10, 20},
      {1921, 1443, 0, 3, 0, 1},
      {2560, 1920, 0, 4, 0, 0},
      {2600, 1930, 1, 4, 20, 5},
      {2000, 500, 0, 1, 680, 10},  // wide: the height decides
      {700, 2000, 0, 1, 30, 760},  // tall: the width decides
      // Smaller than the picture: its top left part.
      {600, 400, 2, 1, 0, 0},
      {320, 1000, 0, 1, 0, 260},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const int pitch = c.width + c.padding;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(pitch) * c.height, kUntouched);
    Render(picture, colours, pixels.data(), pitch, c.width, c.height);
    int wrong = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < pitch; ++x) {
        const int px = x - c.left;
        const int py = y - c.top;
        std::uint32_t expected = colours[0];
        if (x >= c.width) {
          expected = kUntouched;
        } else if (px >= 0 && px < Framebuffer::kWidth * c.scale && py >= 0 &&
                   py < Framebuffer::kHeight * c.scale) {
          expected = colours[PatternColour(px / c.scale, py / c.scale)];
        }
        const std::uint32_t got = pixels[static_cast<std::size_t>(y) * pitch + x];
        if (got != expected && wrong++ == 0) {
          ADD_FAILURE() << "first wrong pixel (" << x << ", " << y << "): " << std::hex << got
                        << " instead of " << expected;
        }
      }
    }
    EXPECT_EQ(wrong, 0) << "pixels wrong";
  }
}

}  // namespace

}  // namespace rose
