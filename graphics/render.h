// The picture as the window shows it: the framebuffer enlarged by a whole
// factor and centred, in 32-bit pixels of the window's own format. The
// window driver renders into the window's surface with it; it needs no
// window library, so that every build can test it.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/framebuffer.h"

namespace rose {

// The 16 colours of the palette as pixels of the target's format.
using PixelColours = std::array<std::uint32_t, 16>;

// Where the picture stands in a window of width x height pixels: each of
// its pixels scale x scale pixels, scale being the largest whole factor at
// which the picture fits, at least 1; centred, an odd pixel left over going
// to the right and the bottom, left and top the margins (0 in a window
// smaller than the picture, which shows its top left part).
struct PicturePlacement {
  int scale;
  int left;
  int top;
};
PicturePlacement PicturePlace(int width, int height);

// Writes picture into width x height pixels, a row every pitch pixels (pitch
// at least width; what lies between width and pitch is left alone). Each
// pixel of the picture becomes scale x scale pixels of its colour, scale
// being the largest whole factor at which the picture fits, at least 1. The
// picture is centred, an odd pixel left over going to the right and the
// bottom; all around it is colour 0. A window smaller than the picture shows
// its top left part.
void Render(const Framebuffer& picture, const PixelColours& colours, std::uint32_t* pixels,
            int pitch, int width, int height);

}  // namespace rose
