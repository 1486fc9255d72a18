// Constant-colour fillers.

#include "raster/filler_kit.h"
#include "raster/fillers.h"
#include "raster/span_kernels.h"

void FillFlat(const ScreenPolygon& polygon, uint32_t colour, const RasterTarget& target) {
  const SpanKernels& kernels = Kernels();
  WalkPolygon<0>(polygon, target, Extract<>(), [&](const Span<0>& span) {
    // The count must not be negative here, since the cast to size_t would turn -1 into a huge
    // length.
    kernels.fill(SpanPixels(target, span), static_cast<size_t>(span.count), colour);
  });
}

void FillFlatBlend(const ScreenPolygon& polygon, uint32_t colour, const RasterTarget& target) {
  // Built once, as one transparency holds for the whole polygon; Every then gives each span its
  // own copy.
  const BlendConstant blend(colour, WeightsOf(polygon.transparency));
  FillSpans(
      polygon, target, Extract<>(), [&](const Span<0>&) { return ConstantColour{colour}; }, Every(blend));
}
