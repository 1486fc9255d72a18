#include "raster/fog.h"

#include <algorithm>

#include "content/scene.h"
#include "raster/filler_kit.h"

void WriteFogDepth(const ScreenPolygon& polygon, const RasterTarget& target) {
  WalkPolygon<1>(polygon, target, Extract(VertexDepth{}), [&](const Span<1>& span) {
    int32_t* depth = target.depthBuffer + static_cast<ptrdiff_t>(span.y) * target.renderWidth + span.x;
    // Unsigned steps: a polygon's depths cannot overflow, but stepping past its last pixel must not either.
    auto value = static_cast<uint32_t>(static_cast<int32_t>(span.start[0]));
    const auto step = static_cast<uint32_t>(static_cast<int32_t>(span.gradient[0]));
    int32_t count = span.count;
    if (count & 1) {
      *depth++ = static_cast<int32_t>(value);
      value += step;
    }
    for (int32_t* const end = depth + (count & ~1); depth != end; depth += 2) {
      depth[0] = depth[1] = static_cast<int32_t>(value);
      value += 2 * step;
    }
  });
}

void ApplyFog(const Scene& scene, const RasterTarget& target) {
  const int32_t first = std::max(CeilToInt(scene.clipTop * target.screenScaleY) + 2, 0);
  const int32_t end =
      std::min(-CeilToInt(-(scene.clipBottom * target.screenScaleY)) - 2, target.renderHeight);
  if (end <= first) return;
  const float fogStart = scene.fogStart.value, fogEnd = scene.fogEnd.value;
  const float range = fogEnd - fogStart;
  const uint32_t fogColour = scene.fogColour;
  // The fog's share of a blended pixel, by fog weight f.
  uint32_t fogPart[256];
  for (uint32_t f = 0; f < 256; ++f) fogPart[f] = ScaleChannels(MulRow(f), fogColour);

  for (int32_t y = first; y < end; ++y) {
    uint32_t* pixel = target.pixels + static_cast<ptrdiff_t>(y) * target.pitch;
    const int32_t* depth = target.depthBuffer + static_cast<ptrdiff_t>(y) * target.renderWidth;
    for (int32_t x = 0; x < target.renderWidth; ++x) {
      const auto d = static_cast<float>(depth[x]);
      if (d >= fogEnd) {
        pixel[x] = fogColour;
      } else if (d > fogStart) {
        const auto f = static_cast<uint32_t>((d - fogStart) * 255.0f / range);
        const uint32_t p = pixel[x];
        pixel[x] = (p & 0xFF000000) | (fogPart[f] + ScaleChannels(MulRow(255 - f), p));
      }
    }
  }
}
