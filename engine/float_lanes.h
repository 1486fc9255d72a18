#pragma once
// Four floats in one vector, in the compiler's own vector type: its operations become SSE on x86-64 and
// NEON on arm64, lane by lane the same single-precision operations as scalar code.

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using Float4 = float __attribute__((vector_size(16)));
using Mask4 = int32_t __attribute__((vector_size(16)));  // a comparison's lanes: 0 or -1

inline Float4 LoadFloat4(const float* p) {
  Float4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// p[0] and p[1] in the first two lanes; the others have no meaning.
inline Float4 LoadFloat2(const float* p) {
  using Float2 = float __attribute__((vector_size(8)));
  Float2 v;
  std::memcpy(&v, p, sizeof v);
  return __builtin_shufflevector(v, v, 0, 1, -1, -1);
}

inline Float4 Splat(float s) {
  return Float4{s, s, s, s};
}

// One bit per lane, lane 0 in bit 0.
inline uint32_t LaneBits(Mask4 lanes) {
#if defined(__SSE2__)
  return static_cast<uint32_t>(_mm_movemask_ps(__m128(lanes)));
#else
  return (lanes[0] & 1u) | (lanes[1] & 2u) | (lanes[2] & 4u) | (lanes[3] & 8u);
#endif
}
