// The screen's picture in memory: 640 x 480 pixels, each a colour number of
// the standard 16-colour palette. The window and the capture driver both
// draw into one; the window shows it, the capture driver saves it.
#pragma once

#include <array>
#include <cstring>
#include <string_view>

#include "numbers/integers.h"

namespace rose {

struct Rgb {
  Byte red, green, blue;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The standard 16-colour palette: 0 black ... 7 light grey, 8 dark grey ...
// 15 white.
extern const std::array<Rgb, 16> kPalette;

class Framebuffer {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;

  // One memset: built for size, fill() may stay a loop of single bytes
  // (the page's first drawing is some 0.4 ms quicker with the memset).
  void Clear() { std::memset(pixels_.data(), 0, pixels_.size()); }
  // Sets one pixel; a pixel outside the screen is not drawn.
  void SetPixel(int x, int y, Byte color) {
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) pixels_[y * kWidth + x] = color & 15;
  }
  Byte Pixel(int x, int y) const { return pixels_[y * kWidth + x]; }
  // A solid line one pixel wide, both end points included; a line of length
  // zero is one pixel.
  void DrawLine(int x1, int y1, int x2, int y2, Byte color);
  // Text in the 8 x 8 font, top-left corner at (x, y); only the glyphs' set
  // pixels are drawn, so the text stands over what is there.
  void DrawText(int x, int y, std::string_view text, Byte color);
  const Byte* Data() const { return pixels_.data(); }

 private:
  std::array<Byte, kWidth * kHeight> pixels_{};
};

// Writes the picture as a PNG with the 16-colour palette, four bits a pixel,
// each pixel scale times across and down (1 to 8), to the open fd. Returns
// 0, or the errno of the write that failed.
int WritePng(const Framebuffer& picture, int fd, int scale);

}  // namespace rose
