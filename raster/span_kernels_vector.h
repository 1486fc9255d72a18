#pragma once
// The span functions written once over a vector type V (V128: SSE2, V256: AVX2), each vector holding
// V::LANES pixels of 32 bits. Included only by the files that build the SSE2 and AVX2 tables, each
// compiling it for its own instruction set: everything here is file-local, so no function built for one
// set is shared with the other. The table's functions take every helper inline (flatten), the shared
// headers' too: a call from AVX2 code into code built for the rest of the program costs more than a
// short span (measured on this kind of machine), and so pixels that do not fill a whole vector at a
// span's end take a vector's first lanes instead of the plain functions.

#include "raster/span_kernels.h"

namespace {

// floor(a x b / 255) per 16-bit lane, for a and b from 0 to 255.
template <class V>
typename V::I MulDiv255(typename V::I a, typename V::I b) {
  const typename V::I product = V::Add16(V::Mullo16(a, b), V::Set16(1));
  return V::Mulhi16(product, V::Set16(257));
}

// start, start + step, start + 2 step, ... modulo 2^32, and the step of a whole vector.
template <class V>
struct Walk {
  typename V::I value, step;
  Walk(uint32_t start, uint32_t perPixel)
      : value(V::Ramp(start, perPixel)), step(V::Set32(static_cast<uint32_t>(perPixel * V::LANES))) {}
  void Next() { value = V::Add32(value, step); }
};

template <class V>
typename V::I WrappedIndex(const Walk<V>& u, const Walk<V>& v) {
  return V::Or(V::template Shl32<8>(V::template Shr32<24>(v.value)), V::template Shr32<24>(u.value));
}

// The channels of the replacing Gouraud ramp packed into pixels: red with 16 bits of fraction, green
// and blue 8.
template <class V>
struct ColourWalk {
  Walk<V> red, green, blue;
  explicit ColourWalk(const ColourRamp& c)
      : red(static_cast<uint32_t>(c.red), static_cast<uint32_t>(c.redStep)),
        green(static_cast<uint32_t>(c.green), static_cast<uint32_t>(c.greenStep)),
        blue(static_cast<uint32_t>(c.blue), static_cast<uint32_t>(c.blueStep)) {}
  typename V::I Pixels() const {
    return V::Or(V::Or(V::And(red.value, V::Set32(0xFF0000)), V::And(green.value, V::Set32(0xFF00))),
                 V::template Shr32<8>(blue.value));
  }
  void Next() {
    red.Next();
    green.Next();
    blue.Next();
  }
};

template <class Ramp>
Ramp Advanced(Ramp c, int32_t pixels) {
  c.red += pixels * c.redStep;
  c.green += pixels * c.greenStep;
  c.blue += pixels * c.blueStep;
  return c;
}

WrapCoords24 Advanced(WrapCoords24 c, int32_t pixels) {
  c.u += static_cast<uint32_t>(pixels) * c.du;
  c.v += static_cast<uint32_t>(pixels) * c.dv;
  return c;
}

// The light of a span in the 16-bit lanes where the pixels it lights are multiplied: the 8.8 value of each
// channel of each pixel, the lanes of a vector's first pixels (low) apart from its last (high), stepped a
// vector at a time. ChannelRamp holds a span's ramp inside 0..65535, so sixteen bits carry the light of
// every pixel the span writes; lanes past its end are never stored.
template <class V>
struct UnpackedLight {
  using I = typename V::I;
  I low, high, step;
  explicit UnpackedLight(const LightRamp& light) {
    const I start = ChannelLanes(light.red, light.green, light.blue);
    const I perPixel = ChannelLanes(light.redStep, light.greenStep, light.blueStep);
    const I pixel = V::Ramp(0, 0x01010101);  // each pixel's place in all four of its bytes
    low = V::Add16(start, V::Mullo16(V::Unpacklo8(pixel, V::Zero()), perPixel));
    high = V::Add16(start, V::Mullo16(V::Unpackhi8(pixel, V::Zero()), perPixel));
    step = V::Mullo16(V::Set16(V::LANES), perPixel);
  }
  I Apply(I texels) {
    const I zero = V::Zero();
    const I lit = V::Packus16(MulDiv255<V>(V::template Shr16<8>(low), V::Unpacklo8(texels, zero)),
                              MulDiv255<V>(V::template Shr16<8>(high), V::Unpackhi8(texels, zero)));
    low = V::Add16(low, step);
    high = V::Add16(high, step);
    return lit;
  }

 private:
  // Blue, green, red, 0 in the 16-bit lanes of every pixel.
  static I ChannelLanes(int32_t red, int32_t green, int32_t blue) {
    const auto half = [](int32_t x) { return static_cast<uint32_t>(x) & 0xFFFF; };
    return V::Unpacklo32(V::Set32(half(green) << 16 | half(blue)), V::Set32(half(red)));
  }
};

template <class V>
[[gnu::flatten]] void Fill(uint32_t* pixels, size_t count, uint32_t value) {
  constexpr size_t L = V::LANES;
  const typename V::I v = V::Set32(value);
  if (count < L) return V::StoreFirst(pixels, v, static_cast<int32_t>(count));
  size_t i = 0;
  for (; i + 4 * L <= count; i += 4 * L) {
    V::Store(pixels + i, v);
    V::Store(pixels + i + L, v);
    V::Store(pixels + i + 2 * L, v);
    V::Store(pixels + i + 3 * L, v);
  }
  for (; i + L <= count; i += L) V::Store(pixels + i, v);
  if (i < count) V::Store(pixels + count - L, v);  // the last pixels, overlapping the ones before
}

template <class V>
[[gnu::flatten]] void Texels24(uint32_t* pixels, int32_t count, const uint32_t* texels, WrapCoords24 coords) {
  Walk<V> u(coords.u, coords.du), v(coords.v, coords.dv);
  int32_t i = 0;
  for (; i + V::LANES <= count; i += V::LANES) {
    V::Store(pixels + i, V::Gather(texels, WrappedIndex(u, v)));
    u.Next();
    v.Next();
  }
  if (i == count) return;
  if (count < V::LANES) return V::StoreFirst(pixels, V::Gather(texels, WrappedIndex(u, v)), count);
  const int32_t last = count - V::LANES;  // the last pixels, overlapping the ones before
  const WrapCoords24 at = Advanced(coords, last);
  V::Store(pixels + last, V::Gather(texels, WrappedIndex(Walk<V>(at.u, at.du), Walk<V>(at.v, at.dv))));
}

template <class V>
[[gnu::flatten]] void LitTexels(uint32_t* pixels, int32_t count, const uint32_t* texels, WrapCoords24 coords,
                                const LightRamp& light) {
  Walk<V> u(coords.u, coords.du), v(coords.v, coords.dv);
  UnpackedLight<V> lit(light);
  int32_t i = 0;
  for (; i + V::LANES <= count; i += V::LANES) {
    V::Store(pixels + i, lit.Apply(V::Gather(texels, WrappedIndex(u, v))));
    u.Next();
    v.Next();
  }
  if (i == count) return;
  if (count < V::LANES) return V::StoreFirst(pixels, lit.Apply(V::Gather(texels, WrappedIndex(u, v))), count);
  const int32_t last = count - V::LANES;  // the last pixels, overlapping the ones before
  const WrapCoords24 at = Advanced(coords, last);
  const typename V::I fetched = V::Gather(texels, WrappedIndex(Walk<V>(at.u, at.du), Walk<V>(at.v, at.dv)));
  V::Store(pixels + last, UnpackedLight<V>(Advanced(light, last)).Apply(fetched));
}

template <class V>
[[gnu::flatten]] void LightFrame(uint32_t* pixels, int32_t count, const LightRamp& light) {
  UnpackedLight<V> lit(light);
  int32_t i = 0;
  for (; i + V::LANES <= count; i += V::LANES) V::Store(pixels + i, lit.Apply(V::Load(pixels + i)));
  if (i < count) V::StoreFirst(pixels + i, lit.Apply(V::LoadFirst(pixels + i, count - i)), count - i);
}

template <class V>
[[gnu::flatten]] void Gouraud(uint32_t* pixels, int32_t count, const ColourRamp& colour) {
  ColourWalk<V> ramp(colour);
  int32_t i = 0;
  for (; i + V::LANES <= count; i += V::LANES) {
    V::Store(pixels + i, ramp.Pixels());
    ramp.Next();
  }
  if (i == count) return;
  if (count < V::LANES) return V::StoreFirst(pixels, ramp.Pixels(), count);
  const int32_t last = count - V::LANES;  // the last pixels, overlapping the ones before
  V::Store(pixels + last, ColourWalk<V>(Advanced(colour, last)).Pixels());
}

template <class V>
struct FogBlend {
  using I = typename V::I;
  using F = typename V::F;
  F start, end, range, scale;
  I colour, zero, full, colourLow, colourHigh;
  explicit FogBlend(const FogRamp& fog)
      : start(V::SetF(fog.start)),
        end(V::SetF(fog.end)),
        range(V::SetF(fog.range)),
        scale(V::SetF(255.0f)),
        colour(V::Set32(fog.colour)),
        zero(V::Zero()),
        full(V::Set16(255)),
        colourLow(V::Unpacklo8(colour, zero)),
        colourHigh(V::Unpackhi8(colour, zero)) {}

  I operator()(I p, I depths) const {
    const F d = V::ToFloat(depths);
    const I far = V::CastI(V::CmpGe(d, end));
    const I inside = V::AndNot(far, V::CastI(V::CmpGt(d, start)));
    // Lanes outside the blend get a meaningless weight and keep their pixel or take the colour below.
    const I f = V::Truncate(V::Div(V::Mul(V::Sub(d, start), scale), range));
    const I weight = V::Or(V::Or(f, V::template Shl32<8>(f)), V::template Shl32<16>(f));
    const I weightLow = V::Unpacklo8(weight, zero), weightHigh = V::Unpackhi8(weight, zero);
    const I low = V::Add16(MulDiv255<V>(weightLow, colourLow),
                           MulDiv255<V>(V::Sub16(full, weightLow), V::Unpacklo8(p, zero)));
    const I high = V::Add16(MulDiv255<V>(weightHigh, colourHigh),
                            MulDiv255<V>(V::Sub16(full, weightHigh), V::Unpackhi8(p, zero)));
    const I blended = V::Packus16(low, high);
    return V::Select(far, colour, V::Select(inside, blended, p));
  }
};

template <class V>
[[gnu::flatten]] void Fog(uint32_t* pixels, const int32_t* depths, int32_t count, const FogRamp& fog) {
  const FogBlend<V> blend(fog);
  int32_t i = 0;
  for (; i + V::LANES <= count; i += V::LANES)
    V::Store(pixels + i, blend(V::Load(pixels + i), V::Load(depths + i)));
  if (i == count) return;
  const auto* depthWords = reinterpret_cast<const uint32_t*>(depths + i);
  const int32_t rest = count - i;
  V::StoreFirst(pixels + i, blend(V::LoadFirst(pixels + i, rest), V::LoadFirst(depthWords, rest)), rest);
}

// The texels of a perspective segment lane by lane, LANES pixels per Next.
template <class V>
struct SegmentTexels {
  Walk<V> u, v;
  explicit SegmentTexels(const WrapCoords24& c) : u(c.u, c.du), v(c.v, c.dv) {}
  typename V::I Fetch(const uint32_t* texels) const { return V::Gather(texels, WrappedIndex(u, v)); }
  void Next() {
    u.Next();
    v.Next();
  }
};

// What a perspective span does with its texels: Seek(i) places the shade at pixel i, Apply gives the
// pixels of the next LANES texels from there.
template <class V>
struct ReplaceShade {
  void Seek(int32_t) {}
  typename V::I Apply(typename V::I texels) { return texels; }
};

template <class V>
struct LightShade {
  LightRamp light;
  UnpackedLight<V> walk{light};
  void Seek(int32_t pixel) { walk = UnpackedLight<V>(Advanced(light, pixel)); }
  typename V::I Apply(typename V::I texels) { return walk.Apply(texels); }
};

// A span's segments, the coordinates of the first ones divided out ahead of its pixels, a batch of
// segments at a time: each division and conversion then runs alongside the pixels before it instead of
// after them.
struct SpanSegments {
  static constexpr int32_t BATCH = 8;
  PerspectiveWalk walk;
  int32_t length, first, left, ready;  // full segments not yet divided out, and those in `batch`
  WrapCoords24 start;                  // the short first segment's, when there is one
  WrapCoords24 batch[BATCH];

  void Begin(const PerspectiveRamp& ramp, int32_t count) {
    walk = PerspectiveWalk(ramp);
    length = PerspectiveSegment(count);
    first = count % length;
    left = count / length;
    if (first) start = walk.NextWrapped(first);
    if (length == 8)
      Divide<8>();
    else
      Divide<16>();
  }
  template <int L>
  void Divide() {
    ready = left < BATCH ? left : BATCH;
    for (int32_t k = 0; k < ready; ++k) batch[k] = walk.NextWrapped(L);
    left -= ready;
  }
};

// Every pixel is a function of its place in the span alone, so whole vectors may run past a segment's
// end: the segments after it write those pixels again. The short first segment thus takes whole
// vectors from the span's start; a span that is that segment alone ends with a vector that ends at the
// span's end, overlapping the one before, or is one vector's first lanes.
template <class V, int L, class Shade>
void DrawSegments(uint32_t* pixels, int32_t count, const uint32_t* texels, SpanSegments& segments,
                  Shade& shade) {
  constexpr int32_t LANES = V::LANES;
  const int32_t first = segments.first;
  if (first) {
    SegmentTexels<V> segment(segments.start);
    if (count < LANES) return V::StoreFirst(pixels, shade.Apply(segment.Fetch(texels)), count);
    int32_t i = 0;
    for (; i < first && i + LANES <= count; i += LANES) {
      V::Store(pixels + i, shade.Apply(segment.Fetch(texels)));
      segment.Next();
    }
    if (i < first) {
      const int32_t last = count - LANES;
      shade.Seek(last);
      V::Store(pixels + last, shade.Apply(SegmentTexels<V>(Advanced(segments.start, last)).Fetch(texels)));
    }
    shade.Seek(first);
  }
  for (uint32_t* p = pixels + first; p != pixels + count; segments.Divide<L>()) {
    for (int32_t k = 0; k < segments.ready; ++k, p += L) {
      SegmentTexels<V> segment(segments.batch[k]);
      for (int32_t j = 0; j < L; j += LANES) {
        V::Store(p + j, shade.Apply(segment.Fetch(texels)));
        segment.Next();
      }
    }
  }
}

template <class V, class Shade>
void DrawSegments(uint32_t* pixels, int32_t count, const uint32_t* texels, SpanSegments& segments,
                  Shade& shade) {
  if (segments.length == 8)
    DrawSegments<V, 8>(pixels, count, texels, segments, shade);
  else
    DrawSegments<V, 16>(pixels, count, texels, segments, shade);
}

template <class V>
[[gnu::flatten]] void PerspectiveTexels(uint32_t* pixels, int32_t count, const uint32_t* texels,
                                        const PerspectiveRamp& ramp) {
  SpanSegments segments;
  segments.Begin(ramp, count);
  ReplaceShade<V> shade;
  DrawSegments<V>(pixels, count, texels, segments, shade);
}

// Every span of the batch has its first segments divided out before the first is drawn.
template <class V>
[[gnu::flatten]] void PerspectiveLitTexels(const PerspectiveLitSpan* spans, int32_t n,
                                           const uint32_t* texels) {
  SpanSegments segments[PERSPECTIVE_SPAN_BATCH];
  for (int32_t i = 0; i < n; ++i) segments[i].Begin(spans[i].ramp, spans[i].count);
  for (int32_t i = 0; i < n; ++i) {
    LightShade<V> shade{spans[i].light};
    DrawSegments<V>(spans[i].pixels, spans[i].count, texels, segments[i], shade);
  }
}

template <class V>
constexpr SpanKernels KernelTable() {
  return {Fill<V>,       Texels24<V>, LitTexels<V>, PerspectiveTexels<V>, PerspectiveLitTexels<V>,
          LightFrame<V>, Gouraud<V>,  Fog<V>};
}

}  // namespace
