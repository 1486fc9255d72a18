#include "raster/fog.h"

#include <algorithm>
#include <limits>

#include "content/scene.h"  // the fogged rows are the scene's clip window
#include "raster/filler_kit.h"
#include "raster/span_kernels.h"

namespace {
// A depth or depth step past the 32-bit range (a polygon farther than any scene places one) is held at
// the range's ends, NaN at the lower one, instead of converting undefined.
int32_t HeldDepth(float z) {
  constexpr float LIMIT = 2147483648.0f;
  if (z >= LIMIT) return std::numeric_limits<int32_t>::max();
  return z > -LIMIT ? static_cast<int32_t>(z) : std::numeric_limits<int32_t>::min();
}
}  // namespace

void WriteFogDepth(const ScreenPolygon& polygon, const RasterTarget& target) {
  WalkPolygon<1>(polygon, target, Extract(VertexDepth{}), [&](const Span<1>& span) {
    int32_t* depth = target.depthBuffer + static_cast<ptrdiff_t>(span.y) * target.renderWidth + span.x;
    // Unsigned steps: a polygon's depths cannot overflow, but stepping past its last pixel must not either.
    auto value = static_cast<uint32_t>(HeldDepth(span.start[0]));
    const auto step = static_cast<uint32_t>(HeldDepth(span.gradient[0]));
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

FogSetting FogOf(const Scene& scene) {
  return {scene.clipTop, scene.clipBottom, scene.fogStart.value, scene.fogEnd.value, scene.fogColour};
}

void ApplyFog(const FogSetting& setting, const RasterTarget& target) {
  const int32_t first = std::max({CeilToInt(setting.clipTop * target.screenScaleY) + 2, 0, target.bandTop});
  const int32_t end = std::min(
      {-CeilToInt(-(setting.clipBottom * target.screenScaleY)) - 2, target.renderHeight, target.bandEnd});
  if (end <= first) return;
  // The fog's share of a blended pixel, by fog weight f.
  uint32_t fogPart[256];
  for (uint32_t f = 0; f < 256; ++f) fogPart[f] = ScaleChannels(MulRow(f), setting.colour);
  const FogRamp fog{setting.start, setting.end, setting.end - setting.start, setting.colour, fogPart};
  const SpanKernels& kernels = Kernels();
  for (int32_t y = first; y < end; ++y)
    kernels.fog(target.pixels + static_cast<ptrdiff_t>(y) * target.pitch,
                target.depthBuffer + static_cast<ptrdiff_t>(y) * target.renderWidth, target.renderWidth, fog);
}

void ResetFogDepth(const RasterTarget& target) {
  const int32_t first = std::max(target.bandTop, 0), end = std::min(target.bandEnd, target.renderHeight);
  // An empty band must stop here, because a negative row count would turn into a huge size_t
  // below.
  if (end <= first) return;
  // The depths are stored as the pixels are: 32-bit words.
  Kernels().fill(
      reinterpret_cast<uint32_t*>(target.depthBuffer) + static_cast<ptrdiff_t>(first) * target.renderWidth,
      static_cast<size_t>(end - first) * target.renderWidth, FOG_DEPTH_FAR);
}
