#include "graphics/framebuffer.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "graphics/font8x8.h"

namespace rose {

const std::array<Rgb, 16> kPalette = {{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

void Framebuffer::DrawLine(int x1, int y1, int x2, int y2, Byte color) {
  // Special case: a horizontal line, clipped as a range.
  if (y1 == y2) {
    if (y1 < 0 || y1 >= kHeight) return;
    int from = std::max(std::min(x1, x2), 0);
    int to = std::min(std::max(x1, x2), kWidth - 1);
    for (int x = from; x <= to; ++x) pixels_[y1 * kWidth + x] = color & 15;
    return;
  }
  // Special case: a vertical line, clipped as a range.
  if (x1 == x2) {
    if (x1 < 0 || x1 >= kWidth) return;
    int from = std::max(std::min(y1, y2), 0);
    int to = std::min(std::max(y1, y2), kHeight - 1);
    for (int y = from; y <= to; ++y) pixels_[y * kWidth + x1] = color & 15;
    return;
  }
  // Bresenham's integer line algorithm, all octants, from (x1, y1) to
  // (x2, y2), setting both end points.
  int dx = std::abs(x2 - x1);
  int dy = -std::abs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1;
  int sy = y1 < y2 ? 1 : -1;
  int error = dx + dy;
  int x = x1;
  int y = y1;
  for (;;) {
    SetPixel(x, y, color);
    if (x == x2 && y == y2) break;
    int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += sx;
    }
    if (twice <= dx) {
      error += dx;
      y += sy;
    }
  }
}

void Framebuffer::DrawText(int x, int y, std::string_view text, Byte color) {
  for (unsigned char c : text) {
    const Glyph& glyph = GlyphOf(c);
    for (int row = 0; row < 8; ++row) {
      for (int column = 0; column < 8; ++column) {
        if (glyph[row] & (0x80 >> column)) SetPixel(x + column, y + row, color);
      }
    }
    x += 8;
  }
}

}  // namespace rose
