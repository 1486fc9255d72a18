/*
 * Turns RGB frames into three planes in one buffer, using integer arithmetic only. The constructor
 * fixes the size, and each Convert overwrites the previous result.
 */
#include "tools/yuv_frame.h"

namespace {
// BT.601 weights in 8.8 fixed point; the 128 rounds.
uint8_t Luma(int32_t r, int32_t g, int32_t b) {
  // White gives (220 * 255 + 128) >> 8 = 219, so 235; black gives 16.
  return static_cast<uint8_t>(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
}
uint8_t BlueDifference(int32_t r, int32_t g, int32_t b) {
  // The weights sum to 0, so greys land on 128. Negative sums shift downwards: yellow gives -28432
  // >> 8 = -112, so 16.
  return static_cast<uint8_t>(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
}
uint8_t RedDifference(int32_t r, int32_t g, int32_t b) {
  return static_cast<uint8_t>(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
}
}  // namespace

// Halves round up: 5 x 3 pixels need 3 x 2 chroma samples, 15 + 2 * 6 = 27 bytes. planes_ must
// stay declared after the sizes it reads.
YuvFrame::YuvFrame(int32_t width, int32_t height)
    : width_(width),
      height_(height),
      chromaWidth_((width + 1) / 2),
      chromaHeight_((height + 1) / 2),
      planes_(size_t(width) * height + 2 * size_t(chromaWidth_) * chromaHeight_) {}

void YuvFrame::Convert(const uint32_t* pixels) {
  uint8_t* luma = planes_.data();
  uint8_t* blue = luma + size_t(width_) * height_;
  uint8_t* red = blue + size_t(chromaWidth_) * chromaHeight_;
  for (int32_t y = 0; y < height_; ++y)
    for (int32_t x = 0; x < width_; ++x) {
      const uint32_t p = pixels[size_t(y) * width_ + x];
      luma[size_t(y) * width_ + x] = Luma((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
  for (int32_t cy = 0; cy < chromaHeight_; ++cy)
    for (int32_t cx = 0; cx < chromaWidth_; ++cx) {
      int32_t r = 0, g = 0, b = 0, count = 0;
      // The bounds cut blocks at an odd edge to 2 pixels or 1; count is never 0, as each block has
      // its first pixel inside.
      for (int32_t y = 2 * cy; y < height_ && y < 2 * cy + 2; ++y)
        for (int32_t x = 2 * cx; x < width_ && x < 2 * cx + 2; ++x) {
          const uint32_t p = pixels[size_t(y) * width_ + x];
          r += (p >> 16) & 0xFF, g += (p >> 8) & 0xFF, b += p & 0xFF, ++count;
        }
      // Rounded means keep a flat area's chroma exactly that of its pixels.
      r = (r + count / 2) / count, g = (g + count / 2) / count, b = (b + count / 2) / count;
      blue[size_t(cy) * chromaWidth_ + cx] = BlueDifference(r, g, b);
      red[size_t(cy) * chromaWidth_ + cx] = RedDifference(r, g, b);
    }
}
