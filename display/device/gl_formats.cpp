#include "display/device/gl_formats.h"

namespace {
constexpr PixelFormat kZBufferFormats[] = {DepthFormat(16), DepthFormat(24), DepthFormat(24, true),
                                           DepthFormat(32)};

struct TextureEntry {
  PixelFormat format;
  GlTextureLayout layout;
};

// The packed words of each format read by GL in the channel order that puts every mask where the
// format says; formats without alpha land in textures whose alpha reads 1.
constexpr TextureEntry kTextures[] = {
    {RgbFormat(32, 0xFF0000, 0xFF00, 0xFF), {GL_RGB8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 4}},
    {RgbFormat(16, 0xF800, 0x7E0, 0x1F), {GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2}},
    {RgbFormat(16, 0x1F, 0x7E0, 0xF800), {GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5_REV, 2}},
    {RgbFormat(16, 0x7C00, 0x3E0, 0x1F), {GL_RGB8, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2}},
    {RgbFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000), {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 4}},
    {RgbFormat(16, 0xF00, 0xF0, 0xF, 0xF000), {GL_RGBA8, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2}},
    {RgbFormat(16, 0x7C00, 0x3E0, 0x1F, 0x8000), {GL_RGBA8, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2}},
};

constexpr PixelFormat kTextureFormats[] = {kTextures[0].format, kTextures[1].format, kTextures[2].format,
                                           kTextures[3].format, kTextures[4].format, kTextures[5].format,
                                           kTextures[6].format};

bool SameColourFormat(const PixelFormat& a, const PixelFormat& b) {
  const uint32_t kinds = DDPF_RGB | DDPF_ALPHAPIXELS;
  return (a.flags & kinds) == (b.flags & kinds) && a.bitCount == b.bitCount && a.redMask == b.redMask &&
         a.greenMask == b.greenMask && a.blueMask == b.blueMask && a.alphaMask == b.alphaMask;
}
}  // namespace

std::span<const PixelFormat> GlZBufferFormats() {
  return kZBufferFormats;
}
std::span<const PixelFormat> GlTextureFormats() {
  return kTextureFormats;
}

bool FindTextureLayout(const PixelFormat& format, GlTextureLayout* layout) {
  for (const TextureEntry& entry : kTextures) {
    if (SameColourFormat(entry.format, format)) {
      *layout = entry.layout;
      return true;
    }
  }
  return false;
}

bool FindDepthLayout(const PixelFormat& format, GlDepthLayout* layout) {
  if (!(format.flags & DDPF_ZBUFFER)) return false;
  const bool stencil = format.flags & DDPF_STENCILBUFFER;
  switch (format.bitCount) {
    case 16:
      if (stencil) return false;
      *layout = {GL_DEPTH_COMPONENT16, GL_DEPTH_ATTACHMENT};
      return true;
    case 24:
      *layout = stencil ? GlDepthLayout{GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL_ATTACHMENT}
                        : GlDepthLayout{GL_DEPTH_COMPONENT24, GL_DEPTH_ATTACHMENT};
      return true;
    case 32:
      if (stencil) return false;
      *layout = {GL_DEPTH_COMPONENT32F, GL_DEPTH_ATTACHMENT};
      return true;
    default:
      return false;
  }
}
