#pragma once
// A span's perspective-correct texel coordinates. Spans step 1/z and the texel coordinates times 1/z,
// which are linear on the screen; the span is cut into segments of L pixels, a short one first
// (count mod L) and then count / L full ones. At every segment end the true coordinates are divided
// back out, and inside the segment they step linearly, so the one division per segment never
// accumulates error. The plain and the vector span functions share these steps, so that they divide
// at the same pixels with the same operations.

#include <cstdint>

#include "raster/texture_coords.h"

using CoordLanes = float __attribute__((vector_size(16)));

// The three perspective attributes of a span (1/z, u/z, v/z): values at its first pixel, steps per pixel.
struct PerspectiveRamp {
  float start[3], gradient[3];
};

// Short spans take segments of 8, long ones (64 pixels or more) segments of 16.
inline int32_t PerspectiveSegment(int32_t count) {
  return count < 64 ? 8 : 16;
}

// The attributes of a span and the true coordinates at the current pixel, each in a vector's lanes:
// every lane takes the operations the attribute alone would take, in the same order.
class PerspectiveWalk {
 public:
  PerspectiveWalk() = default;
  explicit PerspectiveWalk(const PerspectiveRamp& r)
      : at_{r.start[0], r.start[1], r.start[2], 0.0f},
        step_{r.gradient[0], r.gradient[1], r.gradient[2], 0.0f},
        coords_(Divided()) {}

  // Moves `pixels` on and gives the linear ramp of the coordinates over those pixels.
  CoordRamp Next(int32_t pixels) {
    const auto length = static_cast<float>(pixels);
    at_ += step_ * length;
    const CoordLanes coords = Divided();
    const CoordLanes steps = (coords - coords_) / length;
    const CoordRamp ramp{coords_[0], coords_[1], steps[2], steps[3]};
    coords_ = coords;
    return ramp;
  }
  // The same as wrapped 8.24 coordinates, start truncated and step rounded up.
  WrapCoords24 NextWrapped(int32_t pixels) {
    return ToWrapCoords<WrapCoords24>(Next(pixels), TRUNCATED_START);
  }

 private:
  // u, v, u, v: the stepped products divided back out by 1/z.
  CoordLanes Divided() const {
    const float inverse = 1.0f / at_[0];
    return __builtin_shufflevector(at_, at_, 1, 2, 1, 2) * inverse;
  }

  CoordLanes at_, step_;  // 1/z, u/z, v/z and their steps per pixel
  CoordLanes coords_;     // u, v, u, v at the current pixel
};
