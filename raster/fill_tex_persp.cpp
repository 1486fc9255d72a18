// Perspective-correct texture fillers. Edges and spans step 1/z and the texel coordinates times 1/z,
// which are linear on the screen; the span is cut into segments of L pixels, a short one first (count
// mod L) and then count / L full ones. At every segment end the true coordinates are divided back out,
// and inside the segment they step linearly, so the one division per segment never accumulates error.

#include <type_traits>

#include "raster/clamp_to_image.h"
#include "raster/filler_kit.h"
#include "raster/fillers.h"
#include "raster/span_kernels.h"

namespace {

// The three perspective attributes of a span and the true coordinates at the current pixel.
class PerspectiveWalk {
 public:
  explicit PerspectiveWalk(const float* start, const float* gradient)
      : w_(start[0]), uw_(start[1]), vw_(start[2]), dw_(gradient[0]), duw_(gradient[1]), dvw_(gradient[2]) {
    const float inverse = 1.0f / w_;
    u_ = uw_ * inverse;
    v_ = vw_ * inverse;
  }

  // Moves `pixels` on and gives the linear ramp of the coordinates over those pixels.
  CoordRamp Next(int32_t pixels) {
    const auto length = static_cast<float>(pixels);
    w_ += dw_ * length;
    uw_ += duw_ * length;
    vw_ += dvw_ * length;
    const float inverse = 1.0f / w_;
    const float u = uw_ * inverse, v = vw_ * inverse;
    const CoordRamp ramp{u_, v_, (u - u_) / length, (v - v_) / length};
    u_ = u;
    v_ = v;
    return ramp;
  }

 private:
  float w_, uw_, vw_, dw_, duw_, dvw_;
  float u_, v_;
};

template <int L>
using FullSegment = std::integral_constant<int32_t, L>;

// Calls draw(ramp, length) per segment; the length of a full segment is a FullSegment, so that its
// run can be unrolled.
template <int L, class Draw>
void WalkSegments(const float* start, const float* gradient, int32_t count, const Draw& draw) {
  PerspectiveWalk walk(start, gradient);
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

template <int L, class Op>
void DrawWrappedSegments(const TexMap& map, uint32_t* pixel, const float* start, const float* gradient,
                         int32_t count) {
  const SpanKernels& kernels = Kernels();
  WalkSegments<L>(start, gradient, count, [&](const CoordRamp& ramp, auto length) {
    const WrapCoords24 coords = ToWrapCoords<WrapCoords24>(ramp, TRUNCATED_START);
    // Vector spans pay for their set-up from a full segment of 16 on; shorter ones run unrolled.
    if constexpr (std::is_same_v<Op, Replace> && std::is_same_v<decltype(length), FullSegment<16>>) {
      const auto pixels = static_cast<int32_t>(length);
      kernels.texels(pixel, pixels, map.texels, coords);
      pixel += pixels;
    } else {
      Texels<WrapCoords24> texels{map.texels, coords};
      Op op;
      pixel = RunLength(pixel, length, texels, op);
    }
  });
}

// Short spans take segments of 8, long ones (64 pixels or more) segments of 16.
template <class Op>
void DrawAdaptiveSegments(const TexMap& map, uint32_t* pixel, const float* start, const float* gradient,
                          int32_t count) {
  if (count < 64)
    DrawWrappedSegments<8, Op>(map, pixel, start, gradient, count);
  else
    DrawWrappedSegments<16, Op>(map, pixel, start, gradient, count);
}

}  // namespace

void FillTexPersp(const ScreenPolygon& polygon, const TexMap& map, const RasterTarget& target, int stage) {
  WalkPolygon<3>(polygon, target, Extract(PerspectiveCoords{stage, TexelScaleOf(map)}),
                 [&](const Span<3>& span) {
                   DrawAdaptiveSegments<Replace>(map, SpanPixels(target, span), span.start.data(),
                                                 span.gradient.data(), span.count);
                 });
}

void FillTexPerspAdd(const ScreenPolygon& polygon, const TexMap& map, const RasterTarget& target, int stage) {
  WalkPolygon<3>(polygon, target, Extract(PerspectiveCoords{stage, TexelScaleOf(map)}),
                 [&](const Span<3>& span) {
                   DrawWrappedSegments<8, Add>(map, SpanPixels(target, span), span.start.data(),
                                               span.gradient.data(), span.count);
                 });
}

// Texels first, then a second pass lights what was drawn with the Gouraud colour.
void FillTexPerspGouraud(const ScreenPolygon& polygon, const TexMap& map, const RasterTarget& target,
                         int stage) {
  const auto extract = Extract(PerspectiveCoords{stage, TexelScaleOf(map)}, ColourChannels{});
  WalkPolygon<6>(polygon, target, extract, [&](const Span<6>& span) {
    uint32_t* pixel = SpanPixels(target, span);
    DrawAdaptiveSegments<Replace>(map, pixel, span.start.data(), span.gradient.data(), span.count);
    Kernels().lightFrame(pixel, span.count,
                         ToGouraud<8, 8, 8>(&span.start[3], &span.gradient[3], span.count, ROUND_UP));
  });
}

void FillBigTexPersp(const ScreenPolygon& polygon, const TexMap& map, const RasterTarget& target, int stage) {
  WalkPolygon<3>(
      polygon, target, Extract(PerspectiveCoords{stage, TexelScaleOf(map)}), [&](const Span<3>& span) {
        uint32_t* pixel = SpanPixels(target, span);
        WalkSegments<16>(span.start.data(), span.gradient.data(), span.count,
                         [&](const CoordRamp& ramp, auto length) {
                           ClampToImage(map.rowStart, ToRowRamp(ramp, TRUNCATED_START), length, map.width,
                                        map.height, [&](const RowCoords16& coords, int32_t count) {
                                          Texels<RowCoords16> texels{map.texels, coords};
                                          Replace op;
                                          pixel = count == 16 ? RunSegment<16>(pixel, texels, op)
                                                              : RunSpan(pixel, count, texels, op);
                                        });
                         });
      });
}
