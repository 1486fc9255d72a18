#pragma once
// TexMaps built by the texture tests straight from a picture, as GENERIC::DecodeBuffer leaves them.

#include <algorithm>

#include "images/tex_map.h"
#include "tests/images/image_fixtures.h"

// Owns its TexMap and releases it at the end of the test.
struct ScopedTexMap {
  TexMap map;
  explicit ScopedTexMap(const Image& picture) {
    map.width = map.rowLength = static_cast<uint16_t>(picture.width);
    map.height = static_cast<uint16_t>(picture.height);
    map.texels = new uint32_t[picture.pixels.size()];
    std::copy(picture.pixels.begin(), picture.pixels.end(), map.texels);
  }
  ~ScopedTexMap() { map.Release(); }
  uint32_t At(uint32_t x, uint32_t y) const { return map.texels[size_t{y} * map.rowLength + x]; }
};

inline Image Uniform(uint32_t width, uint32_t height, uint32_t colour) {
  return Image(width, height, std::vector<uint32_t>(size_t{width} * height, colour));
}
