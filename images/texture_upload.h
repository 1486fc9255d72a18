#pragma once
// How a TexMap becomes a hardware texture. The device lies above the images, so the display's services
// (images/hardware_services.h) do the one step that needs it (make a managed texture surface in the
// chosen format and lock it) and TexMap::Upload does the rest: chooses the colour and alpha sources, packs
// every texel into the format's channels and frees the texels.

#include <cstdint>

struct DirectDrawSurface;

// Where the channels of a texel sit in a packed word of bitCount bits.
struct TexelFormat {
  uint32_t bitCount;
  uint32_t redMask, greenMask, blueMask, alphaMask;
};

struct LockedTexture {
  DirectDrawSurface* surface = nullptr;
  uint8_t* bits = nullptr;  // the first texel
  int32_t pitch = 0;        // bytes between rows
  TexelFormat format = {};
};

// Each 8-bit channel's top bits (as many as its mask has) moved to the mask's lowest bit, summed.
uint32_t PackTexel(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha, const TexelFormat& format);
