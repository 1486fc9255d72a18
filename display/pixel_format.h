#pragma once
// A z-buffer or texture pixel format as a device offers it: what kind of format (flags), its bit count and,
// for colour formats, where the channels sit. The hardware set-up picks one of each kind by rank.

#include <cstdint>

enum PixelFormatFlags : uint32_t {
  DDPF_ALPHAPIXELS = 1u << 0,    // colour format with an alpha channel
  DDPF_RGB = 1u << 1,            // colour format
  DDPF_ZBUFFER = 1u << 2,        // depth format
  DDPF_STENCILBUFFER = 1u << 3,  // depth format that also carries stencil bits
};

struct PixelFormat {
  uint32_t flags;
  uint32_t bitCount;  // depth formats: bits of depth (stencil bits not included)
  uint32_t redMask, greenMask, blueMask, alphaMask;
};

constexpr PixelFormat RgbFormat(uint32_t bitCount, uint32_t red, uint32_t green, uint32_t blue,
                                uint32_t alpha = 0) {
  return {DDPF_RGB | (alpha ? DDPF_ALPHAPIXELS : 0u), bitCount, red, green, blue, alpha};
}

constexpr PixelFormat DepthFormat(uint32_t bitCount, bool stencil = false) {
  return {DDPF_ZBUFFER | (stencil ? DDPF_STENCILBUFFER : 0u), bitCount, 0, 0, 0, 0};
}
