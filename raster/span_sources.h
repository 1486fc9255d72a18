#pragma once
// Where a filler's source colour comes from, pixel by pixel: Colour() for the current pixel, Step() to
// the next. Combined with a pixel operation of pixel_ops.h by RunSpan, each filler's inner loop is a
// straight run of fetches, table lookups and adds, with no decision left inside it.

#include <algorithm>
#include <cstdint>

#include "images/tex_map.h"
#include "raster/fixed_point.h"
#include "raster/pixel_ops.h"
#include "raster/texture_coords.h"

struct ConstantColour {
  uint32_t colour;
  uint32_t Colour() const { return colour; }
  void Step() {}
};

template <class Coords>
struct Texels {
  const uint32_t* texels;
  Coords coords;
  uint32_t Colour() const { return texels[coords.Index()]; }
  void Step() { coords.Step(); }
};

// The stage-1 texel moved by the offset map: both walked wrapped, the sum wrapping at 65536 texels.
struct OffsetTexels {
  const uint32_t* texels;
  const uint16_t* offsets;
  WrapCoords16 texture;  // coordinate set 1
  WrapCoords16 map;      // coordinate set 2
  uint32_t Colour() const { return texels[(texture.Index() + offsets[map.Index()]) & 0xFFFF]; }
  void Step() {
    texture.Step();
    map.Step();
  }
};

// Gouraud colour, each channel in fixed point with its own number of fraction bits.
template <int RedBits, int GreenBits, int BlueBits>
struct GouraudColour {
  int32_t red, green, blue, redStep, greenStep, blueStep;
  uint32_t Colour() const {
    return Pack(static_cast<uint32_t>(red >> RedBits), static_cast<uint32_t>(green >> GreenBits),
                static_cast<uint32_t>(blue >> BlueBits));
  }
  void Step() {
    red += redStep;
    green += greenStep;
    blue += blueStep;
  }
};

// A colour source lit (modulated) by another.
template <class Light, class Source>
struct Lit {
  Light light;
  Source source;
  uint32_t Colour() const { return Modulate(light.Colour(), source.Colour()); }
  void Step() {
    light.Step();
    source.Step();
  }
};

// One channel ramp of `count` pixels in fixed point. Rounding a step upward can carry the last pixels
// of a long span past 255, where the channel would spill into its neighbour and index beyond the
// multiplication table; the ramp is held inside the channel instead, which changes no pixel of a span
// that stays inside.
inline void ChannelRamp(float start, float gradient, int bits, int32_t count, Rounding rounding,
                        int32_t& value, int32_t& step) {
  const float scale = static_cast<float>(1 << bits);
  const int64_t top = (int64_t{256} << bits) - 1;
  const int64_t first = std::clamp<int64_t>(ToFixed(start, scale, rounding), 0, top);
  int64_t perPixel = ToFixed(gradient, scale, rounding);
  const int64_t last = first + (count - 1) * perPixel;
  if (last > top) perPixel = (top - first) / (count - 1);
  if (last < 0) perPixel = -first / (count - 1);
  value = static_cast<int32_t>(first);
  step = static_cast<int32_t>(perPixel);
}

// Gouraud attributes are red, green, blue in that order.
template <int RedBits, int GreenBits, int BlueBits>
GouraudColour<RedBits, GreenBits, BlueBits> ToGouraud(const float* start, const float* gradient,
                                                      int32_t count, Rounding rounding) {
  GouraudColour<RedBits, GreenBits, BlueBits> g;
  ChannelRamp(start[0], gradient[0], RedBits, count, rounding, g.red, g.redStep);
  ChannelRamp(start[1], gradient[1], GreenBits, count, rounding, g.green, g.greenStep);
  ChannelRamp(start[2], gradient[2], BlueBits, count, rounding, g.blue, g.blueStep);
  return g;
}

// Draws `count` pixels from p on; returns the pixel after the last.
template <class Source, class Op>
inline uint32_t* RunSpan(uint32_t* p, int32_t count, Source& source, Op& op) {
  for (uint32_t* const end = p + count; p != end; ++p) {
    *p = op.Apply(*p, source.Colour());
    source.Step();
    op.Step();
  }
  return p;
}

// The same for a segment of compile-time length, unrolled.
template <int Length, class Source, class Op>
inline uint32_t* RunSegment(uint32_t* p, Source& source, Op& op) {
#pragma GCC unroll 16
  for (int i = 0; i < Length; ++i) {
    p[i] = op.Apply(p[i], source.Colour());
    source.Step();
    op.Step();
  }
  return p + Length;
}
