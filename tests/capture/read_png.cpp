/*
 * Decodes a PNG through libpng's simplified API into 0x00RRGGBB pixels, giving an empty picture
 * when either reading step fails.
 */
#include "tests/capture/read_png.h"

#include <png.h>

#include <cstdint>
#include <vector>

formats::Image ReadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  // PNG_IMAGE_SIZE depends on the format, so this comes first.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  // Row stride 0 means packed rows: pixel i starts at byte 3 * i.
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  formats::Image picture(static_cast<int>(image.width), static_cast<int>(image.height));
  for (size_t i = 0; i < picture.pixels.size(); ++i)
    picture.pixels[i] = uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
  return picture;
}
