// The picture as a PNG file: libpng's part of the framebuffer, kept apart
// so that a build without libpng (the page's) has the framebuffer alone.
#include <png.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "graphics/framebuffer.h"
#include "system/fpu_traps.h"
#include "system/run_error.h"
#include "system/system_calls.h"

namespace rose {

namespace {

// Where libpng's bytes go: the fd, through the program's one write loop,
// and the errno of the first write that failed.
struct PngSink {
  int fd;
  int error;
};

void WritePngBytes(png_structp png, png_bytep data, png_size_t size) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  sink->error = sys::WriteAll(sink->fd, data, size);
  if (sink->error != 0) png_error(png, "write failed");
}

void FlushNothing(png_structp) {}

}  // namespace

int WritePng(const Framebuffer& picture, int fd, int scale) {
  FpuTrapsMasked masked;
  const int width = Framebuffer::kWidth * scale;
  const int height = Framebuffer::kHeight * scale;
  // One row of the enlarged picture, two pixels a byte; the largest scale
  // makes it 2560 bytes.
  static std::array<png_byte, Framebuffer::kWidth * 8 / 2> row;
  PngSink sink{fd, 0};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  volatile bool written = false;
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_set_write_fn(png, &sink, WritePngBytes, FlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int i = 0; i < 16; ++i) {
      palette[i] = {kPalette[i].red, kPalette[i].green, kPalette[i].blue};
    }
    png_set_PLTE(png, info, palette, 16);
    png_write_info(png, info);
    for (int y = 0; y < Framebuffer::kHeight; ++y) {
      std::fill(row.begin(), row.end(), png_byte{0});  // the rest of the row stays 0
      for (int x = 0; x < width; ++x) {
        const Byte index = picture.Pixel(x / scale, y);
        row[static_cast<std::size_t>(x / 2)] |=
            static_cast<png_byte>(x % 2 == 0 ? index << 4 : index);
      }
      for (int copy = 0; copy < scale; ++copy) png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    written = true;
  }
  png_destroy_write_struct(&png, &info);
  if (sink.error != 0) return sink.error;
  return written ? 0 : ENOMEM;
}

}  // namespace rose
