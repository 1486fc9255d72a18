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

// The colour formats by name: channel order from the highest bit down, X for unused bits.
constexpr PixelFormat XRGB8888_FORMAT = RgbFormat(32, 0xFF0000, 0xFF00, 0xFF);
constexpr PixelFormat ARGB8888_FORMAT = RgbFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
constexpr PixelFormat RGB888_FORMAT = RgbFormat(24, 0xFF0000, 0xFF00, 0xFF);
constexpr PixelFormat RGB565_FORMAT = RgbFormat(16, 0xF800, 0x7E0, 0x1F);
constexpr PixelFormat BGR565_FORMAT = RgbFormat(16, 0x1F, 0x7E0, 0xF800);
constexpr PixelFormat RGB555_FORMAT = RgbFormat(16, 0x7C00, 0x3E0, 0x1F);
constexpr PixelFormat ARGB1555_FORMAT = RgbFormat(16, 0x7C00, 0x3E0, 0x1F, 0x8000);
constexpr PixelFormat ARGB4444_FORMAT = RgbFormat(16, 0xF00, 0xF0, 0xF, 0xF000);

// The texture and depth formats an OpenGL 3.3 device makes, in the order it reports them: the device
// itself and the display enumeration offer this one list, so the player and the tools choose alike.
inline constexpr PixelFormat GL_TEXTURE_FORMATS[] = {XRGB8888_FORMAT, RGB565_FORMAT,   BGR565_FORMAT,
                                                     RGB555_FORMAT,   ARGB8888_FORMAT, ARGB4444_FORMAT,
                                                     ARGB1555_FORMAT};
inline constexpr PixelFormat GL_ZBUFFER_FORMATS[] = {DepthFormat(16), DepthFormat(24), DepthFormat(24, true),
                                                     DepthFormat(32)};

// Whether the colour channels sit where `named` puts them.
constexpr bool HasMasksOf(const PixelFormat& f, const PixelFormat& named) {
  return f.redMask == named.redMask && f.greenMask == named.greenMask && f.blueMask == named.blueMask;
}
