// Transparency-map fillers over wrapped maps: each map texel gives the pair of weights (opacity for the
// source, transmission for the frame) with which the source colour covers the pixel.

#include "raster/filler_kit.h"
#include "raster/fillers.h"

namespace {

TransMapBlend<WrapCoords16> WrappedTransMap(const TexMap& transMap, const CoordRamp& ramp) {
  return {transMap, ToWrapCoords<WrapCoords16>(ramp, TRUNCATED_START)};
}

}  // namespace

void FillTransMap(const ScreenPolygon& polygon, uint32_t colour, const TexMap& transMap,
                  const RasterTarget& target) {
  FillSpans(
      polygon, target, Extract(StageCoords{3, TexelScaleOf(transMap)}),
      [&](const Span<2>&) { return ConstantColour{colour}; },
      [&](const Span<2>& span) { return WrappedTransMap(transMap, CoordRampAt(span, 0)); });
}

void FillTexTransMap(const ScreenPolygon& polygon, const TexMap& map, const TexMap& transMap,
                     const RasterTarget& target, int stage) {
  FillSpans(
      polygon, target, Extract(StageCoords{stage, TexelScaleOf(map)}, StageCoords{3, TexelScaleOf(transMap)}),
      [&](const Span<4>& span) {
        return Texels<WrapCoords16>{map.texels,
                                    ToWrapCoords<WrapCoords16>(CoordRampAt(span, 0), TRUNCATED_START)};
      },
      [&](const Span<4>& span) { return WrappedTransMap(transMap, CoordRampAt(span, 2)); });
}
