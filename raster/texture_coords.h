#pragma once
// Texture coordinates stepped across a span in fixed point, one record per addressing kind. Index()
// gives the texel index of the current pixel, Step() moves to the next pixel. Arithmetic is unsigned so
// that stepping past the end of a span never overflows.

#include <cstdint>

#include "raster/fixed_point.h"

// Wrapped, 8.24: the integer part is the top 8 bits, so the wrap at 256 texels costs nothing.
struct WrapCoords24 {
  static constexpr float SCALE = FIXED_8_24;
  uint32_t u, v, du, dv;
  uint32_t Index() const { return ((v >> 24) << 8) | (u >> 24); }
  void Step() {
    u += du;
    v += dv;
  }
};

// Wrapped, 16.16.
struct WrapCoords16 {
  static constexpr float SCALE = FIXED_16_16;
  uint32_t u, v, du, dv;
  uint32_t Index() const { return ((v >> 8) & 0xFF00) | ((u >> 16) & 0xFF); }
  void Step() {
    u += du;
    v += dv;
  }
};

// Through a row table, 16.16, unwrapped: ClampToImage keeps both coordinates inside the image.
struct RowCoords16 {
  const uint32_t* rowStart;
  uint32_t u, v, du, dv;
  uint32_t Index() const { return rowStart[v >> 16] + (u >> 16); }
  void Step() {
    u += du;
    v += dv;
  }
};

// Start values and per-pixel steps of a coordinate pair, in texel units.
struct CoordRamp {
  float u, v, du, dv;
};

struct CoordRounding {
  Rounding start, step;
};
// What most fillers do: truncate the start, round the step upward.
constexpr CoordRounding TRUNCATED_START = {ROUND_TRUNCATE, ROUND_UP};
constexpr CoordRounding ROUNDED_UP = {ROUND_UP, ROUND_UP};
constexpr CoordRounding TRUNCATED = {ROUND_TRUNCATE, ROUND_TRUNCATE};

template <class Coords>
Coords ToWrapCoords(const CoordRamp& r, CoordRounding rounding) {
  constexpr float SCALE = Coords::SCALE;
  return Coords{ToWrappedFixed(r.u, SCALE, rounding.start), ToWrappedFixed(r.v, SCALE, rounding.start),
                ToWrappedFixed(r.du, SCALE, rounding.step), ToWrappedFixed(r.dv, SCALE, rounding.step)};
}
