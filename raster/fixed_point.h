#pragma once
// Float-to-integer conversions of the rasterizer. Each rounding rule is spelled out here instead of
// being left to the floating-point mode, so the fillers give the same pixels whatever mode the caller
// runs in (the frame runs rounding toward plus infinity, whose conversions these reproduce).

#include <cstdint>

constexpr float FIXED_8_24 = 16777216.0f;  // texture coordinates whose top 8 bits wrap at 256
constexpr float FIXED_16_16 = 65536.0f;

enum Rounding : uint8_t { ROUND_TRUNCATE, ROUND_UP };

// Smallest integer not below v; exact for |v| < 2^31.
inline int32_t CeilToInt(float v) {
  const auto truncated = static_cast<int32_t>(v);
  return truncated + (v > static_cast<float>(truncated));
}

// value x scale (a power of two, so the product is exact) converted by `rounding`.
inline int64_t ToFixed(float value, float scale, Rounding rounding) {
  const float scaled = value * scale;
  const auto truncated = static_cast<int64_t>(scaled);
  return rounding == ROUND_UP ? truncated + (scaled > static_cast<float>(truncated)) : truncated;
}

// The same, kept modulo 2^32: coordinates that wrap keep their low bits right however many tiles away
// they lie.
inline uint32_t ToWrappedFixed(float value, float scale, Rounding rounding) {
  return static_cast<uint32_t>(ToFixed(value, scale, rounding));
}
