#pragma once
// Colours as the frames hold them, 0x00RRGGBB, written by channel in the tests.

#include <cstdint>

constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
  return (r << 16) | (g << 8) | b;
}
constexpr uint32_t Grey(uint32_t c) {
  return Rgb(c, c, c);
}
