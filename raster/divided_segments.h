#pragma once
// A span's perspective-correct texel coordinates. Spans step 1/z and the texel coordinates times 1/z,
// which are linear on the screen; the span is cut into segments of L pixels, a short one first
// (count mod L) and then count / L full ones. At every segment end the true coordinates are divided
// back out, and inside the segment they step linearly, so the one division per segment never
// accumulates error. The plain and the vector span functions share these steps, so that they divide
// at the same pixels with the same operations.

#include <cstdint>

#include "raster/texture_coords.h"

// The three perspective attributes of a span (1/z, u/z, v/z): values at its first pixel, steps per pixel.
struct PerspectiveRamp {
  float start[3], gradient[3];
};

// Short spans take segments of 8, long ones (64 pixels or more) segments of 16.
inline int32_t PerspectiveSegment(int32_t count) {
  return count < 64 ? 8 : 16;
}

// The attributes of a span and the true coordinates at the current pixel.
class PerspectiveWalk {
 public:
  PerspectiveWalk() = default;
  explicit PerspectiveWalk(const PerspectiveRamp& r)
      : w_(r.start[0]),
        uw_(r.start[1]),
        vw_(r.start[2]),
        dw_(r.gradient[0]),
        duw_(r.gradient[1]),
        dvw_(r.gradient[2]) {
    const float inverse = 1.0f / w_;
    u_ = uw_ * inverse;
    v_ = vw_ * inverse;
  }

  // Moves `pixels` on and gives the linear ramp of the coordinates over those pixels.
  CoordRamp Next(int32_t pixels) {
    const auto length = static_cast<float>(pixels);
    w_ += dw_ * length;
    uw_ += duw_ * length;
    vw_ += dvw_ * length;
    const float inverse = 1.0f / w_;
    const float u = uw_ * inverse, v = vw_ * inverse;
    const CoordRamp ramp{u_, v_, (u - u_) / length, (v - v_) / length};
    u_ = u;
    v_ = v;
    return ramp;
  }
  // The same as wrapped 8.24 coordinates, start truncated and step rounded up.
  WrapCoords24 NextWrapped(int32_t pixels) {
    return ToWrapCoords<WrapCoords24>(Next(pixels), TRUNCATED_START);
  }

 private:
  float w_, uw_, vw_, dw_, duw_, dvw_;
  float u_, v_;
};
