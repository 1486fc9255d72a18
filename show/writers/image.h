#pragma once
// A picture as the generator paints it: rows top to bottom, pixels packed 0x00RRGGBB.

#include <cstdint>
#include <vector>

namespace show {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  Image() = default;
  Image(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h) {}
  uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline uint8_t Red(uint32_t pixel) {
  return (pixel >> 16) & 0xFF;
}
inline uint8_t Green(uint32_t pixel) {
  return (pixel >> 8) & 0xFF;
}
inline uint8_t Blue(uint32_t pixel) {
  return pixel & 0xFF;
}

}  // namespace show
