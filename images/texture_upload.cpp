/*
 * Copies an image's colours and transmission bytes into a texture surface that the display's
 * services make and lock. TexMap::Upload chooses the sources and walks the texels; for each one
 * PackTexel places the channels by the surface's masks and StoreTexel writes the word in the
 * surface's byte size. The surface is kept in d3dTexture and the texels are freed, so a later call
 * returns at once.
 */
#include "images/texture_upload.h"

#include <bit>
#include <cstring>

#include "images/hardware_services.h"
#include "images/tex_map.h"

namespace {
uint32_t PackChannel(uint32_t value, uint32_t mask) {
  // A channel the format lacks adds nothing; without this exit the zero mask would give a shift of
  // 32, undefined for a 32-bit value.
  if (!mask) return 0;
  const int bits = std::popcount(mask);
  const int shift = std::countr_zero(mask);
  // With mask 0xF800 (5 bits, shift 11) a value of 255 becomes 255 >> 3 = 31, stored as 0xF800.
  const uint32_t top = bits >= 8 ? value << (bits - 8) : value >> (8 - bits);
  return (top << shift) & mask;
}

void StoreTexel(uint8_t* at, uint32_t texel, uint32_t bytes) {
  switch (bytes) {
    case 2: {
      const auto word = static_cast<uint16_t>(texel);
      std::memcpy(at, &word, 2);
      break;
    }
    case 4:
      std::memcpy(at, &texel, 4);
      break;
    default:  // 24-bit and other byte sizes: the low bytes, lowest first
      for (uint32_t i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(texel >> (8 * i));
  }
}

// The alpha of texel (x, y): a transparency source's transmission, or 0 without one.
uint32_t AlphaAt(const TexMap* source, uint32_t x, uint32_t y) {
  // The alpha source may be smaller than the colour image; texels outside it get 0 instead of a
  // read past its arrays.
  if (!source || !source->transmission || x >= source->width || y >= source->height) return 0;
  return source->transmission[size_t(y) * source->rowLength + x];
}
}  // namespace

uint32_t PackTexel(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha, const TexelFormat& format) {
  return PackChannel(red, format.redMask) | PackChannel(green, format.greenMask) |
         PackChannel(blue, format.blueMask) | PackChannel(alpha, format.alphaMask);
}

bool TexMap::Upload(const HardwareServices* services) {
  if (d3dTexture) return true;
  if (!services || !services->createAndLock || !width || !height) return false;
  // A merged transparency map gives the alpha of the colours; a transparency map alone is all alpha.
  const TexMap* alpha = alphaSource ? alphaSource : (transmission ? this : nullptr);
  const bool colour = alphaSource || !transmission;
  // Checked before the surface is made, so this failure leaves nothing to unlock or release.
  if (colour && !texels) return false;
  LockedTexture locked;
  if (!services->createAndLock(services->display, width, height, alpha != nullptr, &locked)) return false;
  const uint32_t bytes = locked.format.bitCount / 8;
  for (uint32_t y = 0; y < height; ++y) {
    // The pitch counts bytes and may exceed width * bytes, so each row is addressed from the
    // surface's start.
    uint8_t* row = locked.bits + size_t(y) * locked.pitch;
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t texel = colour ? texels[size_t(y) * rowLength + x] : 0;
      StoreTexel(row + size_t(x) * bytes,
                 PackTexel((texel >> 16) & 0xFF, (texel >> 8) & 0xFF, texel & 0xFF, AlphaAt(alpha, x, y),
                           locked.format),
                 bytes);
    }
  }
  services->unlock(locked);
  d3dTexture = locked.surface;
  releaseTexture = services->releaseTexture;
  delete[] texels;
  texels = nullptr;
  return true;
}
