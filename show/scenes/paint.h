#pragma once
// Painting helpers for the show's pictures: colours, smooth value noise that tiles with a chosen
// period (so repeating textures have no seams), and a few whole-image patterns. Everything is a pure
// function of its arguments, so every build paints the same pixels.

#include <cstdint>
#include <functional>

#include "formats/image.h"

namespace show {

using formats::Blue;
using formats::Green;
using formats::Image;
using formats::Red;

struct Colour {
  float r = 0, g = 0, b = 0;  // 0..255
};

Colour Mix(Colour a, Colour b, float t);
Colour operator*(Colour c, float s);
Colour operator+(Colour a, Colour b);
uint32_t Pack(Colour c);  // clamped to 0..255
Colour Unpack(uint32_t pixel);

// A hash of integer coordinates in 0..1.
float Hash(int x, int y, int seed);
// Value noise in 0..1 at (x, y), repeating every period cells on both axes.
float Noise(float x, float y, int period, int seed);
// Octaves of Noise, each twice as fine and half as strong; the result stays in 0..1.
float Fractal(float x, float y, int period, int octaves, int seed);

// An image whose pixel (x, y) is paint(u, v) with u, v in 0..1 at the pixel centres.
Image Paint(int width, int height, const std::function<Colour(float u, float v)>& paint);

}  // namespace show
