/*
 * Computes pictures pixel by pixel from a function of position, with colour arithmetic and
 * repeatable noise to build that function from. Hash gives lattice points fixed values, Noise
 * blends four of them, and Fractal sums Noise at doubling frequencies. Colours may leave 0 to 255
 * along the way, as only Pack clamps them.
 */
#include "show/scenes/paint.h"

#include <algorithm>
#include <cmath>

namespace show {

Colour Mix(Colour a, Colour b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour operator*(Colour c, float s) {
  return {c.r * s, c.g * s, c.b * s};
}

Colour operator+(Colour a, Colour b) {
  return {a.r + b.r, a.g + b.g, a.b + b.b};
}

uint32_t Pack(Colour c) {
  const auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 255.0f)); };
  return byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

Colour Unpack(uint32_t pixel) {
  return {static_cast<float>(Red(pixel)), static_cast<float>(Green(pixel)), static_cast<float>(Blue(pixel))};
}

float Hash(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // 24 bits fit a float exactly, so the result stays below 1.
  return (h & 0xFFFFFF) / static_cast<float>(0x1000000);
}

float Noise(float x, float y, int period, int seed) {
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  // The second remainder handles negatives: with period 8, -1 becomes 7, and 8 becomes 0, so
  // opposite edges of a tile meet.
  const auto wrap = [period](int v) { return ((v % period) + period) % period; };
  const float tx = x - fx, ty = y - fy;
  const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  const float a = Hash(wrap(ix), wrap(iy), seed), b = Hash(wrap(ix + 1), wrap(iy), seed);
  const float c = Hash(wrap(ix), wrap(iy + 1), seed), d = Hash(wrap(ix + 1), wrap(iy + 1), seed);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

float Fractal(float x, float y, int period, int octaves, int seed) {
  float sum = 0, weight = 0.5f, total = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += Noise(x, y, period, seed + o) * weight;
    total += weight;
    x *= 2;
    y *= 2;
    // The period doubles with the coordinates, so every octave still tiles.
    period *= 2;
    weight *= 0.5f;
  }
  // Brings the sum back to Noise's range; `octaves` must be at least 1, or this divides 0 by 0.
  return sum / total;
}

Image Paint(int width, int height, const std::function<Colour(float u, float v)>& paint) {
  Image image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.At(x, y) = Pack(paint((x + 0.5f) / width, (y + 0.5f) / height));
    }
  }
  return image;
}

}  // namespace show
