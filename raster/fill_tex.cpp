// Affine fillers of wrapped textures. The fast ones (replace, add, lit) step in 8.24 so that the wrap
// at 256 texels is the top byte; the blending ones step in 16.16.

#include "raster/filler_kit.h"
#include "raster/fillers.h"
#include "raster/span_kernels.h"

namespace {

template <class Coords>
Texels<Coords> WrappedTexels(const TexMap& map, const CoordRamp& ramp) {
  return {map.texels, ToWrapCoords<Coords>(ramp, TRUNCATED_START)};
}

// Coords sets the fraction width of the stepping, and makeOp gives the pixel operation for a span.
// Only one coordinate set is extracted, so it sits at attribute 0; a part put before it would move
// that index.
template <class Coords, class MakeOp>
void FillWrapped(const ScreenPolygon& polygon, const TexMap& map, const RasterTarget& target, int stage,
                 const MakeOp& makeOp) {
  FillSpans(
      polygon, target, Extract(StageCoords{stage, TexelScaleOf(map)}),
      [&](const Span<2>& span) { return WrappedTexels<Coords>(map, CoordRampAt(span, 0)); }, makeOp);
}

}  // namespace

// Hands each whole span to a kernel instead of going through FillSpans. Coordinates above 1 tile:
// on a map 256 texels wide, u = 1.5 scales to 1.5 * 255.9 = 383.85, and the wrap leaves 127.85, so
// texel 127 is read.
void FillTex(const ScreenPolygon& polygon, const TexMap& map, const RasterTarget& target, int stage) {
  const SpanKernels& kernels = Kernels();
  WalkPolygon<2>(polygon, target, Extract(StageCoords{stage, TexelScaleOf(map)}), [&](const Span<2>& span) {
    kernels.texels(SpanPixels(target, span), span.count, map.texels,
                   ToWrapCoords<WrapCoords24>(CoordRampAt(span, 0), TRUNCATED_START));
  });
}

void FillTexBlend(const ScreenPolygon& polygon, const TexMap& map, const RasterTarget& target, int stage) {
  FillWrapped<WrapCoords16>(polygon, map, target, stage, Every(Blend(WeightsOf(polygon.transparency))));
}

void FillTexAdd(const ScreenPolygon& polygon, const TexMap& map, const RasterTarget& target, int stage) {
  FillWrapped<WrapCoords24>(polygon, map, target, stage, Every(Add{}));
}

void FillTexAddBlend(const ScreenPolygon& polygon, const TexMap& map, const RasterTarget& target, int stage) {
  FillWrapped<WrapCoords16>(polygon, map, target, stage, Every(AddScaled(WeightsOf(polygon.transparency))));
}

void FillTexModColour(const ScreenPolygon& polygon, const TexMap& map, uint32_t colour,
                      const RasterTarget& target, int stage) {
  FillSpans(
      polygon, target, Extract(StageCoords{stage, TexelScaleOf(map)}),
      [&](const Span<2>& span) {
        // The lit texel is already the final colour, so Replace just stores it and the
        // transparency is not read; ChooseFiller picks this filler for opaque polygons only.
        return Lit<ConstantColour, Texels<WrapCoords24>>{
            {colour}, WrappedTexels<WrapCoords24>(map, CoordRampAt(span, 0))};
      },
      Every(Replace{}));
}

void FillTexGouraud(const ScreenPolygon& polygon, const TexMap& map, const RasterTarget& target, int stage) {
  const SpanKernels& kernels = Kernels();
  // The order of the parts fixes the indices used below: u and v are attributes 0 and 1, and red,
  // green and blue are 2 to 4, which makes the 5 of WalkPolygon.
  const auto extract = Extract(StageCoords{stage, TexelScaleOf(map)}, ColourChannels{});
  WalkPolygon<5>(polygon, target, extract, [&](const Span<5>& span) {
    kernels.litTexels(SpanPixels(target, span), span.count, map.texels,
                      ToWrapCoords<WrapCoords24>(CoordRampAt(span, 0), TRUNCATED_START),
                      ToGouraud<8, 8, 8>(&span.start[2], &span.gradient[2], span.count, ROUND_UP));
  });
}

void FillTexOffset(const ScreenPolygon& polygon, const TexMap& offsetMap, const TexMap& map,
                   const RasterTarget& target) {
  FillSpans(
      polygon, target, Extract(StageCoords{1, TexelScaleOf(map)}, StageCoords{2, TexelScaleOf(offsetMap)}),
      [&](const Span<4>& span) {
        // Set 1 belongs to the drawn map and lands at attributes 0 and 1, set 2 belongs to the
        // offset map and lands at 2 and 3. Each is scaled by the size of its own map, so the order
        // in Extract and these indices must change together.
        return OffsetTexels{map.texels, offsetMap.offsets,
                            ToWrapCoords<WrapCoords16>(CoordRampAt(span, 0), TRUNCATED_START),
                            ToWrapCoords<WrapCoords16>(CoordRampAt(span, 2), TRUNCATED_START)};
      },
      Every(Replace{}));
}
