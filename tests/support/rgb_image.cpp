#include "tests/support/rgb_image.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace rose {

RgbImage ReadPng(const std::string& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return {};
  png.format = PNG_FORMAT_RGB;
  RgbImage image;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) {
    png_image_free(&png);
    return {};
  }
  return image;
}

bool WritePng(const std::string& path, const RgbImage& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&png, path.c_str(), 0, image.rgb.data(), 0, nullptr) != 0;
}

RgbImage Enlarged(const RgbImage& image, int factor) {
  RgbImage large{image.width * factor, image.height * factor, {}};
  large.rgb.resize(static_cast<std::size_t>(large.width) * large.height * 3);
  for (int y = 0; y < large.height; ++y) {
    for (int x = 0; x < large.width; ++x) {
      const std::uint8_t* from =
          &image.rgb[(static_cast<std::size_t>(y / factor) * image.width + x / factor) * 3];
      std::uint8_t* to = &large.rgb[(static_cast<std::size_t>(y) * large.width + x) * 3];
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
    }
  }
  return large;
}

std::string Difference(const RgbImage& actual, const RgbImage& expected) {
  if (actual.width != expected.width || actual.height != expected.height) {
    return "size " + std::to_string(actual.width) + "x" + std::to_string(actual.height) +
           ", expected " + std::to_string(expected.width) + "x" + std::to_string(expected.height);
  }
  for (std::size_t i = 0; i < actual.rgb.size(); i += 3) {
    if (actual.rgb[i] != expected.rgb[i] || actual.rgb[i + 1] != expected.rgb[i + 1] ||
        actual.rgb[i + 2] != expected.rgb[i + 2]) {
      std::size_t pixel = i / 3;
      char text[160];
      std::snprintf(text, sizeof text, "pixel (%zu, %zu) is #%02x%02x%02x, expected #%02x%02x%02x",
                    pixel % actual.width, pixel / actual.width, actual.rgb[i], actual.rgb[i + 1],
                    actual.rgb[i + 2], expected.rgb[i], expected.rgb[i + 1], expected.rgb[i + 2]);
      return text;
    }
  }
  return {};
}

}  // namespace rose
