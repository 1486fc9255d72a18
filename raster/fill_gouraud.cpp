// Gouraud fillers: the vertex colours interpolated per channel, start values and steps rounded upward.
// Each filler keeps its own fraction bits per channel (red, green, blue).

#include "raster/filler_kit.h"
#include "raster/fillers.h"
#include "raster/span_kernels.h"

namespace {

template <int RedBits, int GreenBits, int BlueBits, class MakeOp>
void FillGouraudWith(const ScreenPolygon& polygon, const RasterTarget& target, const MakeOp& makeOp) {
  FillSpans(
      polygon, target, Extract(ColourChannels{}),
      [](const Span<3>& span) {
        return ToGouraud<RedBits, GreenBits, BlueBits>(span.start.data(), span.gradient.data(), span.count,
                                                       ROUND_UP);
      },
      makeOp);
}

}  // namespace

void FillGouraud(const ScreenPolygon& polygon, const RasterTarget& target) {
  const SpanKernels& kernels = Kernels();
  WalkPolygon<3>(polygon, target, Extract(ColourChannels{}), [&](const Span<3>& span) {
    kernels.gouraud(SpanPixels(target, span), span.count,
                    ToGouraud<16, 8, 8>(span.start.data(), span.gradient.data(), span.count, ROUND_UP));
  });
}

void FillGouraudBlend(const ScreenPolygon& polygon, const RasterTarget& target) {
  FillGouraudWith<8, 16, 16>(polygon, target, Every(Blend(WeightsOf(polygon.transparency))));
}

void FillGouraudAdd(const ScreenPolygon& polygon, const RasterTarget& target) {
  FillGouraudWith<16, 16, 16>(polygon, target, Every(Add{}));
}
