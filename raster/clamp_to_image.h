#pragma once
// Row-table textures are not wrapped, and a coordinate that rounding lands on the image's edge (or that
// the content places outside it) must not fetch beyond the image. Instead of clamping every pixel, the
// span is cut where a coordinate leaves the image: in each run a coordinate either steps as usual or
// stays pinned to the edge, which gives every pixel the texel of its clamped integer coordinate while
// the inner loop stays the plain stepping one.

#include <algorithm>
#include <cstdint>

#include "raster/texture_coords.h"

// A row-table walk before clamping: 16.16 starts and steps, wide enough for any float coordinate.
struct RowRamp {
  int64_t u, v, du, dv;
};

inline RowRamp ToRowRamp(const CoordRamp& r, CoordRounding rounding) {
  return RowRamp{ToFixed(r.u, FIXED_16_16, rounding.start), ToFixed(r.v, FIXED_16_16, rounding.start),
                 ToFixed(r.du, FIXED_16_16, rounding.step), ToFixed(r.dv, FIXED_16_16, rounding.step)};
}

namespace clamp_detail {

// The pixels i in [first, end) of a run of `count` whose value start + i x step lies in [0, max].
struct Inside {
  int64_t first, end;
  bool Contains(int64_t i) const { return i >= first && i < end; }
};

inline Inside InsideRange(int64_t start, int64_t step, int64_t max, int32_t count) {
  int64_t first = 0, end = count;
  if (step > 0) {
    if (start < 0) first = (-start + step - 1) / step;
    end = start > max ? 0 : std::min(end, (max - start) / step + 1);
  } else if (step < 0) {
    if (start > max) first = (start - max - step - 1) / -step;
    end = start < 0 ? 0 : std::min(end, start / -step + 1);
  } else if (start < 0 || start > max) {
    end = 0;
  }
  first = std::min<int64_t>(first, count);
  return {first, std::max(first, end)};
}

inline uint32_t Pinned(int64_t value, int64_t max) {
  return static_cast<uint32_t>(std::clamp<int64_t>(value, 0, max));
}

}  // namespace clamp_detail

// Calls run(RowCoords16, pixelCount) for consecutive runs covering `count` pixels. `width` and `height`
// are the image's size in texels.
template <class Run>
void ClampToImage(const uint32_t* rowStart, const RowRamp& r, int32_t count, uint32_t width, uint32_t height,
                  Run&& run) {
  using namespace clamp_detail;
  const int64_t uMax = (int64_t{width} << 16) - 1, vMax = (int64_t{height} << 16) - 1;
  const int64_t lastU = r.u + (count - 1) * r.du, lastV = r.v + (count - 1) * r.dv;
  const auto inImage = [](int64_t value, int64_t max) { return value >= 0 && value <= max; };
  if (inImage(r.u, uMax) && inImage(lastU, uMax) && inImage(r.v, vMax) && inImage(lastV, vMax)) {
    run(RowCoords16{rowStart, static_cast<uint32_t>(r.u), static_cast<uint32_t>(r.v),
                    static_cast<uint32_t>(r.du), static_cast<uint32_t>(r.dv)},
        count);
    return;
  }
  const Inside insideU = InsideRange(r.u, r.du, uMax, count), insideV = InsideRange(r.v, r.dv, vMax, count);
  int64_t cuts[6] = {0, insideU.first, insideU.end, insideV.first, insideV.end, count};
  std::sort(cuts, cuts + 6);
  for (int i = 0; i < 5; ++i) {
    const int64_t from = cuts[i], to = cuts[i + 1];
    if (from == to) continue;
    const bool stepU = insideU.Contains(from), stepV = insideV.Contains(from);
    run(RowCoords16{rowStart, Pinned(r.u + from * r.du, uMax), Pinned(r.v + from * r.dv, vMax),
                    stepU ? static_cast<uint32_t>(r.du) : 0u, stepV ? static_cast<uint32_t>(r.dv) : 0u},
        static_cast<int32_t>(to - from));
  }
}
