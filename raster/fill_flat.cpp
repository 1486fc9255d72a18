// Constant-colour fillers.

#include <algorithm>

#include "raster/filler_kit.h"
#include "raster/fillers.h"

void FillFlat(const ScreenPolygon& polygon, uint32_t colour, const RasterTarget& target) {
  WalkPolygon<0>(polygon, target, Extract<>(),
                 [&](const Span<0>& span) { std::fill_n(SpanPixels(target, span), span.count, colour); });
}

void FillFlatBlend(const ScreenPolygon& polygon, uint32_t colour, const RasterTarget& target) {
  const BlendConstant blend(colour, WeightsOf(polygon.transparency));
  FillSpans(
      polygon, target, Extract<>(), [&](const Span<0>&) { return ConstantColour{colour}; }, Every(blend));
}
