#pragma once
// The span functions written once over a vector type V (V128: SSE2, V256: AVX2), each vector holding
// V::LANES pixels of 32 bits. Pixels that do not fill a whole vector at a span's end go to the plain
// functions. Included only by the files that build the SSE2 and AVX2 tables, each compiling it for its
// own instruction set: everything here is file-local, so no function built for one set is shared with
// the other.

#include "raster/span_kernels.h"

namespace {

// floor(a x b / 255) per 16-bit lane, for a and b from 0 to 255.
template <class V>
typename V::I MulDiv255(typename V::I a, typename V::I b) {
  const typename V::I product = V::Add16(V::Mullo16(a, b), V::Set16(1));
  return V::Mulhi16(product, V::Set16(257));
}

// floor(a.c x b.c / 255) per channel of packed pixels whose top bytes are 0 in `a`.
template <class V>
typename V::I ModulatePixels(typename V::I a, typename V::I b) {
  const typename V::I zero = V::Zero();
  const typename V::I low = MulDiv255<V>(V::Unpacklo8(a, zero), V::Unpacklo8(b, zero));
  const typename V::I high = MulDiv255<V>(V::Unpackhi8(a, zero), V::Unpackhi8(b, zero));
  return V::Packus16(low, high);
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

// The channels of a Gouraud ramp packed into pixels: red with RedBits of fraction, green and blue 8.
template <class V, int RedBits>
struct ColourWalk {
  Walk<V> red, green, blue;
  template <int R>
  explicit ColourWalk(const GouraudColour<R, 8, 8>& c)
      : red(static_cast<uint32_t>(c.red), static_cast<uint32_t>(c.redStep)),
        green(static_cast<uint32_t>(c.green), static_cast<uint32_t>(c.greenStep)),
        blue(static_cast<uint32_t>(c.blue), static_cast<uint32_t>(c.blueStep)) {}
  typename V::I Pixels() const {
    const typename V::I r = RedBits == 16 ? red.value : V::template Shl32<8>(red.value);
    return V::Or(V::Or(V::And(r, V::Set32(0xFF0000)), V::And(green.value, V::Set32(0xFF00))),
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

template <class V>
void Fill(uint32_t* pixels, size_t count, uint32_t value) {
  constexpr size_t L = V::LANES;
  if (count < L) return PLAIN_KERNELS.fill(pixels, count, value);
  const typename V::I v = V::Set32(value);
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
void Texels24(uint32_t* pixels, int32_t count, const uint32_t* texels, WrapCoords24 coords) {
  Walk<V> u(coords.u, coords.du), v(coords.v, coords.dv);
  int32_t i = 0;
  for (; i + V::LANES <= count; i += V::LANES) {
    V::Store(pixels + i, V::Gather(texels, WrappedIndex(u, v)));
    u.Next();
    v.Next();
  }
  if (i < count) PLAIN_KERNELS.texels(pixels + i, count - i, texels, Advanced(coords, i));
}

template <class V>
void LitTexels(uint32_t* pixels, int32_t count, const uint32_t* texels, WrapCoords24 coords,
               LightRamp light) {
  Walk<V> u(coords.u, coords.du), v(coords.v, coords.dv);
  ColourWalk<V, 8> lit(light);
  int32_t i = 0;
  for (; i + V::LANES <= count; i += V::LANES) {
    V::Store(pixels + i, ModulatePixels<V>(lit.Pixels(), V::Gather(texels, WrappedIndex(u, v))));
    u.Next();
    v.Next();
    lit.Next();
  }
  if (i < count)
    PLAIN_KERNELS.litTexels(pixels + i, count - i, texels, Advanced(coords, i), Advanced(light, i));
}

template <class V>
void LightFrame(uint32_t* pixels, int32_t count, LightRamp light) {
  ColourWalk<V, 8> lit(light);
  int32_t i = 0;
  for (; i + V::LANES <= count; i += V::LANES) {
    V::Store(pixels + i, ModulatePixels<V>(lit.Pixels(), V::Load(pixels + i)));
    lit.Next();
  }
  if (i < count) PLAIN_KERNELS.lightFrame(pixels + i, count - i, Advanced(light, i));
}

template <class V>
void Gouraud(uint32_t* pixels, int32_t count, ColourRamp colour) {
  ColourWalk<V, 16> ramp(colour);
  int32_t i = 0;
  for (; i + V::LANES <= count; i += V::LANES) {
    V::Store(pixels + i, ramp.Pixels());
    ramp.Next();
  }
  if (i < count) PLAIN_KERNELS.gouraud(pixels + i, count - i, Advanced(colour, i));
}

template <class V>
void Fog(uint32_t* pixels, const int32_t* depths, int32_t count, const FogRamp& fog) {
  using I = typename V::I;
  using F = typename V::F;
  const F start = V::SetF(fog.start), end = V::SetF(fog.end), range = V::SetF(fog.range);
  const F scale = V::SetF(255.0f);
  const I colour = V::Set32(fog.colour), zero = V::Zero(), full = V::Set16(255);
  const I colourLow = V::Unpacklo8(colour, zero), colourHigh = V::Unpackhi8(colour, zero);
  int32_t i = 0;
  for (; i + V::LANES <= count; i += V::LANES) {
    const F d = V::ToFloat(V::Load(depths + i));
    const I far = V::CastI(V::CmpGe(d, end));
    const I inside = V::AndNot(far, V::CastI(V::CmpGt(d, start)));
    // Lanes outside the blend get a meaningless weight and keep their pixel or take the colour below.
    const I f = V::Truncate(V::Div(V::Mul(V::Sub(d, start), scale), range));
    const I weight = V::Or(V::Or(f, V::template Shl32<8>(f)), V::template Shl32<16>(f));
    const I p = V::Load(pixels + i);
    const I weightLow = V::Unpacklo8(weight, zero), weightHigh = V::Unpackhi8(weight, zero);
    const I low = V::Add16(MulDiv255<V>(weightLow, colourLow),
                           MulDiv255<V>(V::Sub16(full, weightLow), V::Unpacklo8(p, zero)));
    const I high = V::Add16(MulDiv255<V>(weightHigh, colourHigh),
                            MulDiv255<V>(V::Sub16(full, weightHigh), V::Unpackhi8(p, zero)));
    const I blended = V::Packus16(low, high);
    V::Store(pixels + i, V::Select(far, colour, V::Select(inside, blended, p)));
  }
  if (i < count) PLAIN_KERNELS.fog(pixels + i, depths + i, count - i, fog);
}

template <class V>
constexpr SpanKernels KernelTable() {
  return {Fill<V>, Texels24<V>, LitTexels<V>, LightFrame<V>, Gouraud<V>, Fog<V>};
}

}  // namespace
