// The picture as a PNG file: libpng's part of the framebuffer, kept apart
// so that a build without libpng (the page's) has the framebuffer alone.
#include <png.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>

#include "graphics/framebuffer.h"
#include "system/fpu_traps.h"
#include "system/run_error.h"
#include "system/system_calls.h"

namespace rose {

namespace {

// Where libpng's bytes go: gathered, then written to the fd through the
// program's one write loop whenever the buffer is full and once at the end,
// so that the file gets a few large writes instead of one for each piece of
// each chunk (the picture at scale 1 is one write). error is the errno of
// the first write that failed.
struct PngSink {
  int fd;
  int error;
  std::size_t used;
  std::array<png_byte, 16 * 1024> buffer;

  void Flush() {
    if (used > 0 && error == 0) error = sys::WriteAll(fd, buffer.data(), used);
    used = 0;
  }
};

void WritePngBytes(png_structp png, png_bytep data, png_size_t size) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  while (size > 0) {
    if (sink->used == sink->buffer.size()) sink->Flush();
    if (sink->error != 0) png_error(png, "write failed");
    const std::size_t part = std::min(size, sink->buffer.size() - sink->used);
    std::copy_n(data, part, sink->buffer.data() + sink->used);
    sink->used += part;
    data += part;
    size -= part;
  }
}

void FlushNothing(png_structp) {}

// libpng's errors end the writing (the caller tells the failure) and its
// warnings are dropped: the program's own message is the only one the user
// sees.
[[noreturn]] void StopWriting(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

// One row of the picture as a row of the PNG: each pixel scale times, two
// pixels a byte, the left one in the high half. The picture's pixels are
// colour numbers from 0 to 15.
void PackRow(const Byte* pixels, int scale, png_byte* row) {
  constexpr int kWidth = Framebuffer::kWidth;
  if (scale == 1) {
    for (int x = 0; x < kWidth; x += 2) {
      *row++ = static_cast<png_byte>(pixels[x] << 4 | pixels[x + 1]);
    }
  } else if (scale % 2 == 0) {
    for (int x = 0; x < kWidth; ++x) {
      row = std::fill_n(row, scale / 2, static_cast<png_byte>(pixels[x] * 0x11));
    }
  } else {
    // An odd scale: a pixel's copies start in either half of a byte.
    bool high = true;
    for (int x = 0; x < kWidth; ++x) {
      for (int copy = 0; copy < scale; ++copy) {
        if (high) {
          *row = static_cast<png_byte>(pixels[x] << 4);
        } else {
          *row++ |= pixels[x];
        }
        high = !high;
      }
    }
  }
}

}  // namespace

int WritePng(const Framebuffer& picture, int fd, int scale) {
  FpuTrapsMasked masked;
  const int width = Framebuffer::kWidth * scale;
  const int height = Framebuffer::kHeight * scale;
  // One row of the enlarged picture, two pixels a byte; the largest scale
  // makes it 2560 bytes.
  static std::array<png_byte, Framebuffer::kWidth * 8 / 2> row;
  static PngSink sink;
  sink.fd = fd;
  sink.error = 0;
  sink.used = 0;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, StopWriting, IgnoreWarning);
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
      PackRow(picture.Data() + y * Framebuffer::kWidth, scale, row.data());
      for (int copy = 0; copy < scale; ++copy) png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    sink.Flush();
    written = true;
  }
  png_destroy_write_struct(&png, &info);
  if (sink.error != 0) return sink.error;
  return written ? 0 : ENOMEM;
}

}  // namespace rose
