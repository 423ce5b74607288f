// The picture as a PNG file, its image data compressed by zlib: kept apart
// so that a build without zlib (the page's) has the framebuffer alone.
//
// The file is, byte for byte, the one libpng 1.6 writes for this picture
// with its defaults, as the program's PNGs were first written (the README's
// picture is one): the signature, then IHDR, PLTE, the IDAT chunks and IEND
// and no other chunk. Every row is unfiltered (filter byte 0, libpng's
// choice for a palette image). The rows are compressed by one deflate
// stream as libpng makes it: level 6 (Z_DEFAULT_COMPRESSION), a window of
// 15 bits, memory level 8, Z_DEFAULT_STRATEGY (libpng's for unfiltered
// rows), each row handed to deflate with Z_NO_FLUSH and the stream ended by
// a Z_FINISH of its own. The stream is cut into IDAT chunks where libpng's
// output buffer of 8192 bytes fills, the last chunk holding the rest.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "graphics/framebuffer.h"
#include "system/fpu_traps.h"
#include "system/system_calls.h"

namespace rose {

namespace {

constexpr int kWidth = Framebuffer::kWidth;
constexpr int kHeight = Framebuffer::kHeight;
constexpr int kLargestScale = 8;

// The bytes of one IDAT chunk: libpng's zlib output buffer (PNG_ZBUF_SIZE).
constexpr std::size_t kIdatSize = 8192;

// libpng narrows the window, and the window size in the zlib header, for an
// image of at most 16384 bytes of rows (filter bytes included); the
// smallest picture is far larger, so the full window of 15 bits is always
// the one used.
static_assert((kWidth / 2 + 1) * kHeight > 16384);

// Where the file's bytes go: gathered, then written to the fd through the
// program's one write loop whenever the buffer is full and once at the end,
// so that the file gets a few large writes instead of one for each piece of
// each chunk (the picture at scale 1 is one write). error is the errno of
// the first write that failed; nothing is written after it.
struct PngSink {
  int fd;
  int error;
  std::size_t used;
  std::array<Byte, 16 * 1024> buffer;

  void Append(const Byte* data, std::size_t size) {
    while (size > 0) {
      if (used == buffer.size()) Flush();
      if (error != 0) return;
      const std::size_t part = std::min(size, buffer.size() - used);
      std::copy_n(data, part, buffer.data() + used);
      used += part;
      data += part;
      size -= part;
    }
  }

  void Flush() {
    if (used > 0 && error == 0) error = sys::WriteAll(fd, buffer.data(), used);
    used = 0;
  }
};

void PutUint32(Byte* to, std::uint32_t value) {
  to[0] = static_cast<Byte>(value >> 24);
  to[1] = static_cast<Byte>(value >> 16);
  to[2] = static_cast<Byte>(value >> 8);
  to[3] = static_cast<Byte>(value);
}

// One chunk: its length, its type, its data and the CRC of type and data.
void WriteChunk(PngSink& sink, const char (&type)[5], const Byte* data, std::size_t size) {
  Byte head[8];
  PutUint32(head, static_cast<std::uint32_t>(size));
  std::copy_n(type, 4, head + 4);
  uLong crc = crc32(0, head + 4, 4);
  // crc32 with no data starts again from 0: an empty chunk's CRC is that
  // of its type alone.
  if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
  Byte tail[4];
  PutUint32(tail, static_cast<std::uint32_t>(crc));
  sink.Append(head, sizeof head);
  sink.Append(data, size);
  sink.Append(tail, sizeof tail);
}

// The image data's deflate stream, written as IDAT chunks as it comes.
class IdatWriter {
 public:
  explicit IdatWriter(PngSink& sink) : sink_(sink) {
    ok_ = deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) ==
          Z_OK;
    stream_.next_out = output_.data();
    stream_.avail_out = static_cast<uInt>(output_.size());
  }
  ~IdatWriter() {
    if (ok_) deflateEnd(&stream_);
  }
  IdatWriter(const IdatWriter&) = delete;
  IdatWriter& operator=(const IdatWriter&) = delete;

  // False once zlib has failed, or a write has.
  bool Ok() const { return ok_ && sink_.error == 0; }

  // Compresses one row; a full output buffer becomes an IDAT chunk.
  void Row(const Byte* row, std::size_t size) { Deflate(row, size, Z_NO_FLUSH); }
  // Ends the stream: the rest of it in chunks, the last one shorter.
  void Finish() { Deflate(nullptr, 0, Z_FINISH); }

 private:
  void Deflate(const Byte* data, std::size_t size, int flush) {
    if (!Ok()) return;
    stream_.next_in = const_cast<Byte*>(data);  // zlib's type; it only reads
    stream_.avail_in = static_cast<uInt>(size);
    for (;;) {
      const int status = deflate(&stream_, flush);
      if (stream_.avail_out == 0) {
        WriteChunk(sink_, "IDAT", output_.data(), output_.size());
        if (sink_.error != 0) return;
        stream_.next_out = output_.data();
        stream_.avail_out = static_cast<uInt>(output_.size());
      }
      if (status == Z_STREAM_END) {
        const std::size_t rest = output_.size() - stream_.avail_out;
        if (rest > 0) WriteChunk(sink_, "IDAT", output_.data(), rest);
        return;
      }
      if (status != Z_OK) {
        ok_ = false;
        return;
      }
      if (flush == Z_NO_FLUSH && stream_.avail_in == 0) return;
    }
  }

  PngSink& sink_;
  z_stream stream_{};
  bool ok_;
  std::array<Byte, kIdatSize> output_;
};

// One row of the picture as a row of the PNG: each pixel scale times, two
// pixels a byte, the left one in the high half. The picture's pixels are
// colour numbers from 0 to 15.
void PackRow(const Byte* pixels, int scale, Byte* row) {
  if (scale == 1) {
    for (int x = 0; x < kWidth; x += 2) {
      *row++ = static_cast<Byte>(pixels[x] << 4 | pixels[x + 1]);
    }
  } else if (scale % 2 == 0) {
    for (int x = 0; x < kWidth; ++x) {
      row = std::fill_n(row, scale / 2, static_cast<Byte>(pixels[x] * 0x11));
    }
  } else {
    // An odd scale: a pixel's copies start in either half of a byte.
    bool high = true;
    for (int x = 0; x < kWidth; ++x) {
      for (int copy = 0; copy < scale; ++copy) {
        if (high) {
          *row = static_cast<Byte>(pixels[x] << 4);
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
  // zlib does no floating point; it runs masked all the same, as every
  // library does.
  FpuTrapsMasked masked;
  const int width = kWidth * scale;
  const int height = kHeight * scale;
  // One row of the enlarged picture: its filter byte (0, none), then two
  // pixels a byte; the largest scale makes it 2561 bytes.
  static std::array<Byte, 1 + kWidth * kLargestScale / 2> row;
  const std::size_t row_size = 1 + static_cast<std::size_t>(width) / 2;
  static PngSink sink;
  sink.fd = fd;
  sink.error = 0;
  sink.used = 0;

  static constexpr Byte kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  sink.Append(kSignature, sizeof kSignature);
  // Width, height, 4 bits a pixel, colour type 3 (palette), compression,
  // filter method and interlacing all 0.
  Byte header[13] = {0, 0, 0, 0, 0, 0, 0, 0, 4, 3, 0, 0, 0};
  PutUint32(header, static_cast<std::uint32_t>(width));
  PutUint32(header + 4, static_cast<std::uint32_t>(height));
  WriteChunk(sink, "IHDR", header, sizeof header);
  Byte palette[16 * 3];
  for (int i = 0; i < 16; ++i) {
    palette[3 * i] = kPalette[i].red;
    palette[3 * i + 1] = kPalette[i].green;
    palette[3 * i + 2] = kPalette[i].blue;
  }
  WriteChunk(sink, "PLTE", palette, sizeof palette);

  bool written = false;
  {
    IdatWriter idat(sink);
    row[0] = 0;
    for (int y = 0; y < kHeight && idat.Ok(); ++y) {
      PackRow(picture.Data() + y * kWidth, scale, row.data() + 1);
      for (int copy = 0; copy < scale; ++copy) idat.Row(row.data(), row_size);
    }
    idat.Finish();
    written = idat.Ok();
  }
  if (written) WriteChunk(sink, "IEND", nullptr, 0);
  sink.Flush();
  if (sink.error != 0) return sink.error;
  return written ? 0 : ENOMEM;
}

}  // namespace rose
