// The picture's PNG writer against libpng: the program writes its PNGs
// with zlib alone, and each must be, byte for byte, what libpng 1.6 writes
// for the same picture with the settings the program's PNGs were first
// written with (the README's picture among them), so that no file the
// program writes changes with the writer.
#include <png.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/framebuffer.h"
#include "system/system_calls.h"

namespace rose {

namespace {

// libpng's PNG of the picture, each pixel scale times across and down:
// four bits a pixel with the 16-colour palette, every other setting
// libpng's default.
std::string LibpngPng(const Framebuffer& picture, int scale) {
  std::string file;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return "libpng failed";
  }
  png_set_write_fn(
      png, &file,
      [](png_structp p, png_bytep data, png_size_t size) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), size);
      },
      [](png_structp) {});
  const int width = Framebuffer::kWidth * scale;
  png_set_IHDR(png, info, static_cast<png_uint_32>(width),
               static_cast<png_uint_32>(Framebuffer::kHeight * scale), 4, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) palette[i] = {kPalette[i].red, kPalette[i].green, kPalette[i].blue};
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<std::size_t>(width) / 2);
  for (int y = 0; y < Framebuffer::kHeight * scale; ++y) {
    for (int x = 0; x < width; x += 2) {
      row[x / 2] = static_cast<png_byte>(picture.Pixel(x / scale, y / scale) << 4 |
                                         picture.Pixel((x + 1) / scale, y / scale));
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return file;
}

// The writes the writer makes, one entry a call.
std::vector<std::string> writes;

ssize_t RecordWrite(int, const void* data, std::size_t size) {
  writes.emplace_back(static_cast<const char*>(data), size);
  return static_cast<ssize_t>(size);
}

// The second write and every later one fail as a full disk does.
ssize_t FailFromTheSecondWrite(int fd, const void* data, std::size_t size) {
  if (writes.empty()) return RecordWrite(fd, data, size);
  writes.emplace_back();
  errno = ENOSPC;
  return -1;
}

class PngWriterTest : public testing::Test {
 protected:
  void SetUp() override { writes.clear(); }
  void TearDown() override { sys::SetWrite(nullptr); }
};

// Pictures that take the deflate stream through its cases: one colour
// throughout (a stream far shorter than one IDAT chunk), lines and text in
// every colour, and the same with a block of noise that hardly compresses
// (many IDAT chunks, the last one short).
Framebuffer Blank() { return Framebuffer(); }

Framebuffer Drawing() {
  Framebuffer picture;
  for (int c = 0; c < 16; ++c) {
    picture.DrawLine(0, c * 30, 639, 479 - c * 30, static_cast<Byte>(c));
    picture.DrawLine(c * 40, 0, c * 40 + 17, 479, static_cast<Byte>(15 - c));
    picture.DrawText(8 + c * 38, 8 + c * 28, "Rose R = 3.5 cos(7t)", static_cast<Byte>(c));
  }
  return picture;
}

Framebuffer DrawingWithNoise() {
  Framebuffer picture = Drawing();
  std::uint32_t state = 12345;
  for (int y = 200; y < 330; ++y) {
    for (int x = 101; x < 540; ++x) {
      state = state * 1103515245 + 12345;
      picture.SetPixel(x, y, static_cast<Byte>(state >> 27));
    }
  }
  return picture;
}

TEST_F(PngWriterTest, WritesLibpngsBytesInFewLargeWrites) {
  struct Case {
    const char* what;
    Framebuffer (*picture)();
    int scale;
  };
  const Case cases[] = {
      {"blank", Blank, 1},
      {"blank", Blank, 8},
      {"a drawing", Drawing, 1},
      {"a drawing", Drawing, 2},
      {"a drawing", Drawing, 3},
      {"a drawing", Drawing, 8},
      {"a drawing with noise", DrawingWithNoise, 1},
      {"a drawing with noise", DrawingWithNoise, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.what << ", scale " << c.scale);
    const Framebuffer picture = c.picture();
    writes.clear();
    sys::SetWrite(RecordWrite);
    const int err = WritePng(picture, 7, c.scale);
    sys::SetWrite(nullptr);
    ASSERT_EQ(err, 0);
    std::string file;
    for (const std::string& w : writes) file += w;
    const std::string expected = LibpngPng(picture, c.scale);
    ASSERT_EQ(file.size(), expected.size());
    EXPECT_TRUE(file == expected)
        << "the first difference is at byte "
        << std::mismatch(file.begin(), file.end(), expected.begin()).first - file.begin();
    // Buffered: writes of 16 KiB, the last one the rest.
    EXPECT_EQ(writes.size(), (file.size() + 16383) / 16384);
  }
}

// A write that fails ends the file: its errno is the writer's answer, and
// nothing is written after it.
TEST_F(PngWriterTest, AFailedWriteEndsTheFile) {
  sys::SetWrite(FailFromTheSecondWrite);
  EXPECT_EQ(WritePng(DrawingWithNoise(), 7, 8), ENOSPC);
  EXPECT_EQ(writes.size(), 2u);
}

}  // namespace

}  // namespace rose
