/*
 * Answers every character code with one shared, value-initialised glyph of static lifetime.
 */
#include "platform/font8x8.h"

namespace {
constexpr Glyph kBlank{};
}  // namespace

const Glyph& GlyphOf(unsigned char c) {
  (void)c;
  return kBlank;
}
