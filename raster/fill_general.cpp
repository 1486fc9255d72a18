// FillGeneral: every flag combination without a filler of its own, drawn in passes over each span. The
// passes build the polygon's colour in place (the frame row when the polygon simply replaces the frame,
// otherwise the span buffer), and a last pass merges the span buffer into the frame. Coordinates are
// 16.16 with every start and step truncated. A map that has a row table is read through it (clamped to
// the image), since wrapping it at 256 would read outside it.

#include "raster/clamp_to_image.h"
#include "raster/filler_kit.h"
#include "raster/fillers.h"

namespace {

// Attribute layout: Gouraud colour, then coordinate sets 0 to 3.
constexpr int GOURAUD_AT = 0;
constexpr int STAGE_AT[4] = {3, 5, 7, 9};
constexpr int ATTRIBUTE_COUNT = 11;

bool HasRowTable(const TexMap& map) {
  return (map.variant & TEXMAP_ROW_TABLE) && map.rowStart;
}

TexelScale ScaleOrNone(const TexMap* map) {
  return map ? TexelScaleOf(*map) : TexelScale{0.0f, 0.0f};
}

// The pixels of the span buffer as a colour source.
struct BufferPixels {
  const uint32_t* pixel;
  uint32_t Colour() const { return *pixel; }
  void Step() { ++pixel; }
};

// Runs `op` with the texels of `map` as source.
template <class Op>
void TexelPass(uint32_t* pixel, int32_t count, const TexMap& map, const CoordRamp& ramp, Op op) {
  if (HasRowTable(map)) {
    ClampToImage(map.rowStart, ToRowRamp(ramp, TRUNCATED), count, map.width, map.height,
                 [&](const RowCoords16& coords, int32_t n) {
                   Texels<RowCoords16> texels{map.texels, coords};
                   pixel = RunSpan(pixel, n, texels, op);
                 });
    return;
  }
  Texels<WrapCoords16> texels{map.texels, ToWrapCoords<WrapCoords16>(ramp, TRUNCATED)};
  RunSpan(pixel, count, texels, op);
}

// A texture pass: modulates a lit colour by the texel, or replaces an unlit one with it.
template <class Pass>
void LightOrReplace(bool lit, const Pass& pass) {
  if (lit)
    pass(ModulateFrame{});
  else
    pass(Replace{});
}

// Merges the span buffer into the frame through a transparency-map operation.
template <template <class> class MapOp>
void MergeThroughMap(uint32_t* pixel, const uint32_t* buffer, int32_t count, const TexMap& map,
                     const CoordRamp& ramp) {
  BufferPixels source{buffer};
  if (HasRowTable(map)) {
    ClampToImage(map.rowStart, ToRowRamp(ramp, TRUNCATED), count, map.width, map.height,
                 [&](const RowCoords16& coords, int32_t n) {
                   MapOp<RowCoords16> op(map, coords);
                   pixel = RunSpan(pixel, n, source, op);
                 });
    return;
  }
  MapOp<WrapCoords16> op(map, ToWrapCoords<WrapCoords16>(ramp, TRUNCATED));
  RunSpan(pixel, count, source, op);
}

template <class Op>
void Merge(uint32_t* pixel, const uint32_t* buffer, int32_t count, Op op) {
  BufferPixels source{buffer};
  RunSpan(pixel, count, source, op);
}

}  // namespace

void FillGeneral(const ScreenPolygon& polygon, const Surface& surface, const RasterTarget& target) {
  const uint32_t flags = surface.renderFlags;
  const float t = polygon.transparency;
  const bool additive = flags & SURF_ADDITIVE, transMapped = flags & SURF_TRANSMAP;
  const bool inPlace = !additive && !transMapped && t == 0.0f;
  const bool gouraud = flags & SURF_GOURAUD;
  const bool litBase = gouraud || (flags & SURF_POLYCOLOUR);
  const uint32_t baseColour = (flags & SURF_POLYCOLOUR) ? polygon.flatColour : SurfaceColourOf(surface);
  const TransparencyWeights weights = WeightsOf(t);
  TexMap* const* maps = surface.stageMap;

  const auto extract =
      Extract(ColourChannels{}, StageCoords{0, ScaleOrNone(maps[0])}, StageCoords{1, ScaleOrNone(maps[1])},
              StageCoords{2, ScaleOrNone(maps[2])}, StageCoords{3, ScaleOrNone(maps[3])});
  static_assert(decltype(extract)::SIZE == ATTRIBUTE_COUNT);

  WalkPolygon<ATTRIBUTE_COUNT>(polygon, target, extract, [&](const Span<ATTRIBUTE_COUNT>& span) {
    uint32_t* const row = SpanPixels(target, span);
    uint32_t* const colour = inPlace ? row : target.spanBuffer + span.x;
    const int32_t count = span.count;
    const auto ramp = [&](int stage) { return CoordRampAt(span, STAGE_AT[stage]); };

    if (gouraud) {
      auto light =
          ToGouraud<8, 8, 8>(&span.start[GOURAUD_AT], &span.gradient[GOURAUD_AT], count, ROUND_TRUNCATE);
      Replace op;
      RunSpan(colour, count, light, op);
    } else {
      std::fill_n(colour, count, baseColour);
    }
    bool lit = litBase;
    if (flags & SURF_TEX0) {
      LightOrReplace(lit, [&](auto op) { TexelPass(colour, count, *maps[0], ramp(0), op); });
      lit = true;
    }
    if (flags & SURF_TEX1) {
      if (flags & SURF_OFFSETMAP) {
        LightOrReplace(lit, [&](auto op) {
          OffsetTexels texels{maps[1]->texels, maps[2]->offsets,
                              ToWrapCoords<WrapCoords16>(ramp(1), TRUNCATED),
                              ToWrapCoords<WrapCoords16>(ramp(2), TRUNCATED)};
          RunSpan(colour, count, texels, op);
        });
      } else {
        LightOrReplace(lit, [&](auto op) { TexelPass(colour, count, *maps[1], ramp(1), op); });
      }
    }
    if (inPlace) return;
    if (additive && transMapped)
      MergeThroughMap<TransMapAdd>(row, colour, count, *maps[3], ramp(3));
    else if (additive && t != 0.0f)
      Merge(row, colour, count, AddScaled(weights));
    else if (additive)
      Merge(row, colour, count, Add{});
    else if (transMapped)
      MergeThroughMap<TransMapBlend>(row, colour, count, *maps[3], ramp(3));
    else
      Merge(row, colour, count, Blend(weights));
  });
}
