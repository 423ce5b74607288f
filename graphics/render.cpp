/*
 * Enlarges the framebuffer by a whole factor into 32-bit pixels, row by row, looking up each
 * palette index in colours and filling the margins with colour 0.
 */
#include "graphics/render.h"

#include <algorithm>
#include <cstddef>

namespace rose {

PicturePlacement PicturePlace(int width, int height) {
  constexpr int kWidth = Framebuffer::kWidth;
  constexpr int kHeight = Framebuffer::kHeight;
  // The tighter side decides: for a 640 x 480 picture, 2000 x 1000 gives min(3, 2) = 2, with
  // margins 360 and 20. A smaller window gives 0, raised to 1.
  const int scale = std::max(1, std::min(width / kWidth, height / kHeight));
  return {scale, std::max(0, (width - kWidth * scale) / 2),
          std::max(0, (height - kHeight * scale) / 2)};
}

void Render(const Framebuffer& picture, const PixelColours& colours, std::uint32_t* pixels,
            int pitch, int width, int height) {
  constexpr int kWidth = Framebuffer::kWidth;
  constexpr int kHeight = Framebuffer::kHeight;
  const auto [scale, left, top] = PicturePlace(width, height);
  const int shown_width = std::min(width - left, kWidth * scale);
  const Byte* source = picture.Data();
  for (int y = 0; y < height; ++y) {
    std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
    const int source_y = (y - top) / scale;
    // Division truncates towards zero, so source_y alone cannot tell the top margin: at scale 2
    // and top 20, row 19 gives -1 / 2 = 0.
    if (y < top || source_y >= kHeight) {
      std::fill(row, row + width, colours[0]);
      continue;
    }
    const Byte* source_row = source + source_y * kWidth;
    std::fill(row, row + left, colours[0]);
    if (scale == 1) {
      for (int x = 0; x < shown_width; ++x) row[left + x] = colours[source_row[x]];
    } else {
      std::uint32_t* out = row + left;
      for (int x = 0; x < shown_width; x += scale) {
        std::fill_n(out + x, std::min(scale, shown_width - x), colours[source_row[x / scale]]);
      }
    }
    std::fill(row + left + shown_width, row + width, colours[0]);
  }
}

}  // namespace rose
