/*
 * Holds a picture in one row-major vector that At indexes without a bounds check, and splits
 * packed pixels into channel bytes.
 */
#pragma once
// A picture as the writers take it: rows top to bottom, pixels packed 0x00RRGGBB.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace formats {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  Image() = default;
  // Pixels start at zero, which is black.
  Image(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h) {}
  // The caller must supply w * h pixels; the count is not checked.
  Image(int w, int h, std::vector<uint32_t> p) : width(w), height(h), pixels(std::move(p)) {}
  uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  // Compares the unused top byte of each pixel too.
  bool operator==(const Image&) const = default;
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

}  // namespace formats
