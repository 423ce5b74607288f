// Pictures as 8-bit RGB pixels, for comparing what the window shows with
// what the capture driver drew: read from and written to PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rose {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // three bytes a pixel, rows top first

  bool Empty() const { return width == 0 || height == 0; }
  friend bool operator==(const RgbImage&, const RgbImage&) = default;
};

// Reads a PNG file of any colour type as RGB; an empty image if it cannot.
RgbImage ReadPng(const std::string& path);
// Writes an RGB PNG file. False if it cannot.
bool WritePng(const std::string& path, const RgbImage& image);
// Every pixel repeated factor times across and down.
RgbImage Enlarged(const RgbImage& image, int factor);
// The sizes and the first pixel that differs, for a test's message; empty
// when the images are equal.
std::string Difference(const RgbImage& actual, const RgbImage& expected);

}  // namespace rose
