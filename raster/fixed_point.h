#pragma once
// Float-to-integer conversions of the rasterizer. Each rounding rule is spelled out here instead of
// being left to the floating-point mode, so the fillers give the same pixels whatever mode the caller
// runs in (the frame runs rounding toward plus infinity, whose conversions these reproduce).

#include <cmath>
#include <cstdint>
#include <limits>

constexpr float FIXED_8_24 = 16777216.0f;  // texture coordinates whose top 8 bits wrap at 256
constexpr float FIXED_16_16 = 65536.0f;

enum Rounding : uint8_t { ROUND_TRUNCATE, ROUND_UP };

// NaN and magnitudes beyond the integer's range come only from degenerate content (a texture size of 0,
// points at float's limits): they convert to the lowest value, as the processor's own conversion does,
// instead of being left undefined.
template <typename Int>
bool Converts(float v) {
  return std::fabs(v) < -static_cast<float>(std::numeric_limits<Int>::min());
}

// Smallest integer not below v; exact for |v| < 2^31.
inline int32_t CeilToInt(float v) {
  if (!Converts<int32_t>(v)) return std::numeric_limits<int32_t>::min();
  const auto truncated = static_cast<int32_t>(v);
  return truncated + (v > static_cast<float>(truncated));
}

// value x scale (a power of two, so the product is exact) converted by `rounding`.
inline int64_t ToFixed(float value, float scale, Rounding rounding) {
  const float scaled = value * scale;
  if (!Converts<int64_t>(scaled)) return std::numeric_limits<int64_t>::min();
  const auto truncated = static_cast<int64_t>(scaled);
  return rounding == ROUND_UP ? truncated + (scaled > static_cast<float>(truncated)) : truncated;
}

// The same, kept modulo 2^32: coordinates that wrap keep their low bits right however many tiles away
// they lie.
inline uint32_t ToWrappedFixed(float value, float scale, Rounding rounding) {
  return static_cast<uint32_t>(ToFixed(value, scale, rounding));
}
