// The per-pixel versions of the span functions: the reference every vector version matches.

#include <algorithm>

#include "raster/span_kernels.h"

namespace {

void Fill(uint32_t* pixels, size_t count, uint32_t value) {
  std::fill_n(pixels, count, value);
}

void Texels24(uint32_t* pixels, int32_t count, const uint32_t* texels, WrapCoords24 coords) {
  Texels<WrapCoords24> source{texels, coords};
  Replace op;
  // RunSpan stops when p equals the end, so count may be 0 but must not be negative.
  RunSpan(pixels, count, source, op);
}

void LitTexels(uint32_t* pixels, int32_t count, const uint32_t* texels, WrapCoords24 coords,
               LightRamp light) {
  Lit<LightRamp, Texels<WrapCoords24>> source{light, {texels, coords}};
  Replace op;
  RunSpan(pixels, count, source, op);
}

void LightFrame(uint32_t* pixels, int32_t count, LightRamp light) {
  // The light ramp itself is the source here; the frame's colour reaches the operation through the
  // existing pixel that RunSpan passes to Apply.
  ModulateFrame op;
  RunSpan(pixels, count, light, op);
}

void Gouraud(uint32_t* pixels, int32_t count, ColourRamp colour) {
  Replace op;
  RunSpan(pixels, count, colour, op);
}

void Fog(uint32_t* pixels, const int32_t* depths, int32_t count, const FogRamp& fog) {
  for (int32_t x = 0; x < count; ++x) {
    const auto d = static_cast<float>(depths[x]);
    if (d >= fog.end) {
      pixels[x] = fog.colour;
    } else if (d > fog.start) {
      // With start 100, range 100 and depth 150, 50 x 255 / 100 = 127.5 truncates to a weight of
      // 127, leaving 128 for the pixel.
      const auto f = static_cast<uint32_t>((d - fog.start) * 255.0f / fog.range);
      const uint32_t p = pixels[x];
      // The two weights add up to 255 and both shares round down, so a channel's sum stays within
      // 255 and cannot carry into its neighbour.
      pixels[x] = (p & 0xFF000000) | (fog.part[f] + ScaleChannels(MulRow(255 - f), p));
    }
  }
}

}  // namespace

const SpanKernels PLAIN_KERNELS = {Fill, Texels24, LitTexels, LightFrame, Gouraud, Fog};
