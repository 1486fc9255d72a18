/*
 * Computes a picture from pixel coordinates alone, so equal sizes give equal pictures.
 */
#include "formats/test_pattern.h"

namespace formats {

Image TestPattern(int width, int height) {
  Image image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Pixel (1, 0) gets red 37, green 65 and blue 121.
      const uint32_t red = (x * 37 + y * 11) & 0xFF;
      const uint32_t green = (x * 5 + y * 23 + 60) & 0xFF;
      const uint32_t blue = (x * x + y * 3 + 120) & 0xFF;
      image.At(x, y) = red << 16 | green << 8 | blue;
    }
  }
  return image;
}

}  // namespace formats
