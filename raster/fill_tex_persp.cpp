// Perspective-correct texture fillers, divided out per segment as divided_segments.h describes.

#include <type_traits>

#include "raster/clamp_to_image.h"
#include "raster/filler_kit.h"
#include "raster/fillers.h"
#include "raster/divided_segments.h"
#include "raster/span_kernels.h"

namespace {

template <int L>
using FullSegment = std::integral_constant<int32_t, L>;

// Calls draw(ramp, length) per segment; the length of a full segment is a FullSegment, so that its
// run can be unrolled.
template <int L, class Draw>
void WalkSegments(const PerspectiveRamp& ramp, int32_t count, const Draw& draw) {
  PerspectiveWalk walk(ramp);
  if (const int32_t first = count % L) draw(walk.Next(first), first);
  for (int32_t segments = count / L; segments > 0; --segments) draw(walk.Next(L), FullSegment<L>{});
}

template <class Source, class Op, class Length>
uint32_t* RunLength(uint32_t* pixel, Length length, Source& source, Op& op) {
  if constexpr (std::is_integral_v<Length>)
    return RunSpan(pixel, length, source, op);
  else
    return RunSegment<Length::value>(pixel, source, op);
}

template <int N>
PerspectiveRamp PerspectiveRampOf(const Span<N>& span) {
  return {{span.start[0], span.start[1], span.start[2]},
          {span.gradient[0], span.gradient[1], span.gradient[2]}};
}

}  // namespace

void FillTexPersp(const ScreenPolygon& polygon, const TexMap& map, const RasterTarget& target, int stage) {
  const SpanKernels& kernels = Kernels();
  WalkPolygon<3>(
      polygon, target, Extract(PerspectiveCoords{stage, TexelScaleOf(map)}), [&](const Span<3>& span) {
        kernels.perspectiveTexels(SpanPixels(target, span), span.count, map.texels, PerspectiveRampOf(span));
      });
}

void FillTexPerspAdd(const ScreenPolygon& polygon, const TexMap& map, const RasterTarget& target, int stage) {
  WalkPolygon<3>(
      polygon, target, Extract(PerspectiveCoords{stage, TexelScaleOf(map)}), [&](const Span<3>& span) {
        uint32_t* pixel = SpanPixels(target, span);
        WalkSegments<8>(PerspectiveRampOf(span), span.count, [&](const CoordRamp& ramp, auto length) {
          Texels<WrapCoords24> texels{map.texels, ToWrapCoords<WrapCoords24>(ramp, TRUNCATED_START)};
          Add op;
          pixel = RunLength(pixel, length, texels, op);
        });
      });
}

void FillTexPerspGouraud(const ScreenPolygon& polygon, const TexMap& map, const RasterTarget& target,
                         int stage) {
  const SpanKernels& kernels = Kernels();
  const auto extract = Extract(PerspectiveCoords{stage, TexelScaleOf(map)}, ColourChannels{});
  PerspectiveLitSpan batch[PERSPECTIVE_SPAN_BATCH];
  int32_t spans = 0;
  WalkPolygon<6>(polygon, target, extract, [&](const Span<6>& span) {
    batch[spans++] = {SpanPixels(target, span), span.count, PerspectiveRampOf(span),
                      ToGouraud<8, 8, 8>(&span.start[3], &span.gradient[3], span.count, ROUND_UP)};
    if (spans == PERSPECTIVE_SPAN_BATCH) {
      kernels.perspectiveLitTexels(batch, spans, map.texels);
      spans = 0;
    }
  });
  if (spans) kernels.perspectiveLitTexels(batch, spans, map.texels);
}

void FillBigTexPersp(const ScreenPolygon& polygon, const TexMap& map, const RasterTarget& target, int stage) {
  WalkPolygon<3>(
      polygon, target, Extract(PerspectiveCoords{stage, TexelScaleOf(map)}), [&](const Span<3>& span) {
        uint32_t* pixel = SpanPixels(target, span);
        WalkSegments<16>(PerspectiveRampOf(span), span.count, [&](const CoordRamp& ramp, auto length) {
          ClampToImage(map.rowStart, ToRowRamp(ramp, TRUNCATED_START), length, map.width, map.height,
                       [&](const RowCoords16& coords, int32_t count) {
                         Texels<RowCoords16> texels{map.texels, coords};
                         Replace op;
                         pixel = count == 16 ? RunSegment<16>(pixel, texels, op)
                                             : RunSpan(pixel, count, texels, op);
                       });
        });
      });
}
