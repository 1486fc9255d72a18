#pragma once
// Pieces the filler files share: which vertex attributes an edge carries (extractors), the scale of a
// texture coordinate into texels, and the generic span loop of the affine fillers.

#include <cstdint>
#include <tuple>

#include "content/surface.h"  // queued polygons point at the loaded Surface records, not copies
#include "engine/raster_target.h"
#include "engine/renderer.h"
#include "images/tex_map.h"
#include "raster/polygon_walk.h"
#include "raster/span_sources.h"
#include "raster/texture_coords.h"

// Coordinates 0..1 become texel units through width - 0.1 and height - 0.1, so that 1.0 lands just
// inside the last texel.
struct TexelScale {
  float u, v;
};
inline TexelScale TexelScaleOf(const TexMap& map) {
  return {static_cast<float>(map.width) - 0.1f, static_cast<float>(map.height) - 0.1f};
}

inline uint32_t SurfaceColourOf(const Surface& surface) {
  return Pack(surface.surfaceColour[2], surface.surfaceColour[1], surface.surfaceColour[0]);
}

// Extractor parts: each writes `SIZE` attributes of a vertex.
struct StageCoords {  // u, v of one coordinate set, in texels
  static constexpr int SIZE = 2;
  int stage;
  TexelScale scale;
  void Write(const ScreenVertex& v, float* out) const {
    out[0] = v.u[stage] * scale.u;
    out[1] = v.v[stage] * scale.v;
  }
};

struct ColourChannels {  // the Gouraud colour: red, green, blue
  static constexpr int SIZE = 3;
  void Write(const ScreenVertex& v, float* out) const {
    out[0] = static_cast<float>(Red(v.colour));
    out[1] = static_cast<float>(Green(v.colour));
    out[2] = static_cast<float>(Blue(v.colour));
  }
};

// 1/z and the texel coordinates times 1/z: linear in screen space, so a span can step them and divide
// back to true coordinates where it needs them.
struct PerspectiveCoords {
  static constexpr int SIZE = 3;
  int stage;
  TexelScale scale;
  void Write(const ScreenVertex& v, float* out) const {
    const float w = 1.0f / v.z;
    out[0] = w;
    out[1] = v.u[stage] * scale.u * w;
    out[2] = v.v[stage] * scale.v * w;
  }
};

struct VertexDepth {
  static constexpr int SIZE = 1;
  void Write(const ScreenVertex& v, float* out) const { out[0] = v.z; }
};

// Several parts one after the other.
template <class... Parts>
struct Extract {
  static constexpr int SIZE = (Parts::SIZE + ... + 0);
  std::tuple<Parts...> parts;
  explicit Extract(Parts... p) : parts(p...) {}
  void operator()(const ScreenVertex& v, Attributes<SIZE>& out) const {
    int offset = 0;
    std::apply([&](const auto&... part) { ((part.Write(v, out.data() + offset), offset += part.SIZE), ...); },
               parts);
  }
};

inline uint32_t* SpanPixels(const RasterTarget& target, int32_t y, int32_t x) {
  return target.pixels + static_cast<ptrdiff_t>(y) * target.pitch + x;
}
template <int N>
uint32_t* SpanPixels(const RasterTarget& target, const Span<N>& span) {
  return SpanPixels(target, span.y, span.x);
}

// The texture coordinate pair that starts at attribute `first` of the span.
template <int N>
CoordRamp CoordRampAt(const Span<N>& span, int first) {
  return {span.start[first], span.start[first + 1], span.gradient[first], span.gradient[first + 1]};
}

// The common shape of a filler: per span, a source colour and a pixel operation set up from the span's
// attributes, then one run over its pixels.
template <class Extractor, class MakeSource, class MakeOp>
void FillSpans(const ScreenPolygon& polygon, const RasterTarget& target, const Extractor& extract,
               const MakeSource& makeSource, const MakeOp& makeOp) {
  constexpr int N = Extractor::SIZE;
  WalkPolygon<N>(polygon, target, extract, [&](const Span<N>& span) {
    auto source = makeSource(span);
    auto op = makeOp(span);
    RunSpan(SpanPixels(target, span), span.count, source, op);
  });
}

// A pixel operation that is the same for every span.
template <class Op>
auto Every(const Op& op) {
  return [op](const auto&) { return op; };
}
