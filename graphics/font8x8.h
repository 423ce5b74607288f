// The built-in 8 x 8 font: printable ASCII 32 to 126, our own glyphs.
#pragma once

#include <array>
#include <cstdint>

namespace rose {

// Eight rows, top first; in each row the bit 0x80 is the leftmost pixel.
using Glyph = std::array<std::uint8_t, 8>;

// The glyph of a character; characters without a glyph are blank.
const Glyph& GlyphOf(unsigned char c);

}  // namespace rose
