#pragma once
// Colour arithmetic of the fillers on packed 0x00RRGGBB pixels, and the pixel operations that combine
// a source colour with the frame. Every product of two 8-bit values is a MulTable lookup. The top byte
// of a written pixel has no meaning; the operations leave it 0.

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "images/mul_table.h"
#include "images/tex_map.h"

inline uint32_t Red(uint32_t c) {
  return (c >> 16) & 0xFF;
}
inline uint32_t Green(uint32_t c) {
  return (c >> 8) & 0xFF;
}
inline uint32_t Blue(uint32_t c) {
  return c & 0xFF;
}
inline uint32_t Pack(uint32_t red, uint32_t green, uint32_t blue) {
  return (red << 16) | (green << 8) | blue;
}

// Every channel of c scaled by the weight whose MulTable row is `row`.
inline uint32_t ScaleChannels(const uint8_t* row, uint32_t c) {
  return Pack(row[Red(c)], row[Green(c)], row[Blue(c)]);
}

// MUL[a.c][b.c] per channel: a texel lit by a colour, or a colour modulated by a texel.
inline uint32_t Modulate(uint32_t a, uint32_t b) {
  return Pack(MulRow(Red(a))[Red(b)], MulRow(Green(a))[Green(b)], MulRow(Blue(a))[Blue(b)]);
}

// min(255, d.c + s.c) per channel without a branch, on any processor: the three bytes are added below
// their top bits, the top bits are put back, and every byte that carried out is filled with 255.
inline uint32_t SaturatingAddBytes(uint32_t d, uint32_t s) {
  const uint32_t low = (d & 0x7F7F7F) + (s & 0x7F7F7F);
  const uint32_t topDiffers = (d ^ s) & 0x808080;
  const uint32_t overflow = ((d & s) | (topDiffers & low)) & 0x808080;
  return (low ^ topDiffers) | ((overflow << 1) - (overflow >> 7));
}

// The same; where the processor has a saturating byte add, that one instruction (which also adds the
// meaningless fourth bytes).
inline uint32_t SaturatingAdd(uint32_t d, uint32_t s) {
#if defined(__SSE2__)
  const __m128i sum =
      _mm_adds_epu8(_mm_cvtsi32_si128(static_cast<int>(d)), _mm_cvtsi32_si128(static_cast<int>(s)));
  return static_cast<uint32_t>(_mm_cvtsi128_si32(sum));
#else
  return SaturatingAddBytes(d, s);
#endif
}

// Weights of a polygon's transparency t: the frame keeps floor(255 t), the source adds floor(255 (1 - t)).
// A transparency outside 0..1 (an animated dissolve can overshoot) is held to the range so the weights
// stay rows of the table.
struct TransparencyWeights {
  uint32_t source, destination;
};
inline TransparencyWeights WeightsOf(float t) {
  if (!(t > 0.0f)) t = 0.0f;
  if (t > 1.0f) t = 1.0f;
  return {static_cast<uint32_t>(255.0f * (1.0f - t)), static_cast<uint32_t>(255.0f * t)};
}

// Pixel operations: Apply(frame pixel, source colour) gives the new frame pixel; Step moves the state of
// operations that read a map along the span.

struct Replace {
  uint32_t Apply(uint32_t, uint32_t s) const { return s; }
  void Step() {}
};

// The weighted sums never exceed 255, so the packed channels add without carries.
struct Blend {
  const uint8_t* sourceRow;
  const uint8_t* destinationRow;
  explicit Blend(TransparencyWeights w)
      : sourceRow(MulRow(w.source)), destinationRow(MulRow(w.destination)) {}
  uint32_t Apply(uint32_t d, uint32_t s) const {
    return ScaleChannels(sourceRow, s) + ScaleChannels(destinationRow, d);
  }
  void Step() {}
};

// Blend of a constant colour: its weighted part is looked up once.
struct BlendConstant {
  uint32_t sourcePart;
  const uint8_t* destinationRow;
  BlendConstant(uint32_t colour, TransparencyWeights w)
      : sourcePart(ScaleChannels(MulRow(w.source), colour)), destinationRow(MulRow(w.destination)) {}
  uint32_t Apply(uint32_t d, uint32_t) const { return sourcePart + ScaleChannels(destinationRow, d); }
  void Step() {}
};

struct Add {
  uint32_t Apply(uint32_t d, uint32_t s) const { return SaturatingAdd(d, s); }
  void Step() {}
};

struct AddScaled {
  const uint8_t* sourceRow;
  explicit AddScaled(TransparencyWeights w) : sourceRow(MulRow(w.source)) {}
  uint32_t Apply(uint32_t d, uint32_t s) const { return SaturatingAdd(d, ScaleChannels(sourceRow, s)); }
  void Step() {}
};

// The frame scaled by the source colour (a second pass of Gouraud light over texels already drawn).
struct ModulateFrame {
  uint32_t Apply(uint32_t d, uint32_t s) const { return Modulate(s, d); }
  void Step() {}
};

// Transparency maps: one opacity / transmission pair per map texel, walked by the map's own coordinates.
template <class Coords>
struct TransMapBlend {
  const uint8_t* opacity;
  const uint8_t* transmission;
  Coords coords;
  TransMapBlend(const TexMap& map, const Coords& c)
      : opacity(map.opacity), transmission(map.transmission), coords(c) {}
  uint32_t Apply(uint32_t d, uint32_t s) const {
    const uint32_t i = coords.Index();
    return ScaleChannels(MulRow(opacity[i]), s) + ScaleChannels(MulRow(transmission[i]), d);
  }
  void Step() { coords.Step(); }
};

template <class Coords>
struct TransMapAdd {
  const uint8_t* opacity;
  Coords coords;
  TransMapAdd(const TexMap& map, const Coords& c) : opacity(map.opacity), coords(c) {}
  uint32_t Apply(uint32_t d, uint32_t s) const {
    return SaturatingAdd(d, ScaleChannels(MulRow(opacity[coords.Index()]), s));
  }
  void Step() { coords.Step(); }
};
