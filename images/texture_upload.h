#pragma once
// How a TexMap becomes a hardware texture. The device lies above the images, so the display side
// installs the one step that needs it (make a managed texture surface in the chosen format and lock it)
// and TexMap::Upload does the rest: chooses the colour and alpha sources, packs every texel into the
// format's channels and frees the texels.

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

struct TextureUploader {
  // A locked managed texture of width x height in the texture format with or without alpha; false
  // when the device makes none.
  bool (*createAndLock)(uint32_t width, uint32_t height, bool alpha, LockedTexture* texture);
  void (*unlock)(const LockedTexture& texture);
};

// Installed by the hardware display once its formats are chosen; none: every upload fails.
void SetTextureUploader(const TextureUploader* uploader);

// Each 8-bit channel's top bits (as many as its mask has) moved to the mask's lowest bit, summed.
uint32_t PackTexel(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha, const TexelFormat& format);
