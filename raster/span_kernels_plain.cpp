// The per-pixel versions of the span functions: the reference every vector version matches.

#include <algorithm>
#include <span>

#include "raster/span_kernels.h"

namespace {

void Fill(uint32_t* pixels, size_t count, uint32_t value) {
  std::fill_n(pixels, count, value);
}

void Texels24(uint32_t* pixels, int32_t count, const uint32_t* texels, WrapCoords24 coords) {
  Texels<WrapCoords24> source{texels, coords};
  Replace op;
  RunSpan(pixels, count, source, op);
}

void LitTexels(uint32_t* pixels, int32_t count, const uint32_t* texels, WrapCoords24 coords,
               const LightRamp& light) {
  Lit<LightRamp, Texels<WrapCoords24>> source{light, {texels, coords}};
  Replace op;
  RunSpan(pixels, count, source, op);
}

void LightFrame(uint32_t* pixels, int32_t count, const LightRamp& light) {
  // A copy, so the caller's ramp stays unchanged whatever the span run does to its source.
  LightRamp source = light;
  ModulateFrame op;
  RunSpan(pixels, count, source, op);
}

// Draws a span in segments of L pixels, all taken from one walk, so the segments must be requested
// in pixel order.
template <int L>
void PerspectiveSegments(uint32_t* pixels, int32_t count, const uint32_t* texels,
                         const PerspectiveRamp& ramp) {
  PerspectiveWalk walk(ramp);
  const auto source = [&](int32_t length) { return Texels<WrapCoords24>{texels, walk.NextWrapped(length)}; };
  Replace op;
  // The odd pixels go first, which leaves only whole segments: 21 pixels with L = 8 are drawn as
  // 5, 8 and 8. A count below L ends here, and a count of 0 draws nothing.
  if (const int32_t first = count % L) {
    auto segment = source(first);
    pixels = RunSpan(pixels, first, segment, op);
  }
  for (int32_t segments = count / L; segments > 0; --segments) {
    auto segment = source(L);
    pixels = RunSegment<L>(pixels, segment, op);
  }
}

void PerspectiveTexels(uint32_t* pixels, int32_t count, const uint32_t* texels, const PerspectiveRamp& ramp) {
  // The segment length depends on the whole span's count, so it is settled once here and becomes a
  // compile-time constant in the loops.
  if (PerspectiveSegment(count) == 8)
    PerspectiveSegments<8>(pixels, count, texels, ramp);
  else
    PerspectiveSegments<16>(pixels, count, texels, ramp);
}

void PerspectiveLitTexels(const PerspectiveLitSpan* spans, int32_t n, const uint32_t* texels) {
  for (const PerspectiveLitSpan& span : std::span(spans, static_cast<size_t>(n))) {
    // The texels must be in place before the light, which modulates whatever the pixels hold.
    PerspectiveTexels(span.pixels, span.count, texels, span.ramp);
    LightFrame(span.pixels, span.count, span.light);
  }
}

void Gouraud(uint32_t* pixels, int32_t count, const ColourRamp& colour) {
  ColourRamp source = colour;
  Replace op;
  RunSpan(pixels, count, source, op);
}

void Fog(uint32_t* pixels, const int32_t* depths, int32_t count, const FogRamp& fog) {
  for (int32_t x = 0; x < count; ++x) {
    const auto d = static_cast<float>(depths[x]);
    // Tested first, so the weight below is only worked out for depths short of the end. This case
    // replaces the whole word, top byte included, while the blend keeps the pixel's own top byte.
    if (d >= fog.end) {
      pixels[x] = fog.colour;
    } else if (d > fog.start) {
      // With start 1000, range 1000 and depth 1500, 127.5 is cut to 127, so the pixel keeps a
      // weight of 128. The weight stays within the 256 entries of part as long as range is end -
      // start.
      const auto f = static_cast<uint32_t>((d - fog.start) * 255.0f / fog.range);
      const uint32_t p = pixels[x];
      pixels[x] = (p & 0xFF000000) | (fog.part[f] + ScaleChannels(MulRow(255 - f), p));
    }
  }
}

}  // namespace

// The entries are matched by position, so they must follow the order of the members of
// SpanKernels.
const SpanKernels PLAIN_KERNELS = {Fill,       Texels24, LitTexels, PerspectiveTexels, PerspectiveLitTexels,
                                   LightFrame, Gouraud,  Fog};
