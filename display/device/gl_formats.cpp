/*
 * Translates pixel formats into the enums GL needs for storage and pixel transfer. Colour formats
 * are matched against a constant table, which a compile-time check holds against the list offered
 * to callers, while depth formats are worked out from bit count and stencil flag. Nothing here
 * calls GL or keeps state, so no context need be current.
 */
#include "display/device/gl_formats.h"

namespace {
struct TextureEntry {
  PixelFormat format;
  GlTextureLayout layout;
};

// The packed words of each format read by GL in the channel order that puts every mask where the
// format says; formats without alpha land in textures whose alpha reads 1.
constexpr TextureEntry TEXTURES[] = {
    {XRGB8888_FORMAT, {GL_RGB8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 4}},
    {RGB565_FORMAT, {GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2}},
    {BGR565_FORMAT, {GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5_REV, 2}},
    {RGB555_FORMAT, {GL_RGB8, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2}},
    {ARGB8888_FORMAT, {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 4}},
    {ARGB4444_FORMAT, {GL_RGBA8, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2}},
    {ARGB1555_FORMAT, {GL_RGBA8, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2}},
};

// Flags other than these two are ignored. The masks must be compared too, since several 16-bit
// formats share flags and bit count.
constexpr bool SameColourFormat(const PixelFormat& a, const PixelFormat& b) {
  const uint32_t kinds = DDPF_RGB | DDPF_ALPHAPIXELS;
  return (a.flags & kinds) == (b.flags & kinds) && a.bitCount == b.bitCount && a.redMask == b.redMask &&
         a.greenMask == b.greenMask && a.blueMask == b.blueMask && a.alphaMask == b.alphaMask;
}

// Checks one direction only: an extra table row passes, and FindTextureLayout would then accept a
// format that is not offered.
constexpr bool EveryFormatHasALayout() {
  for (const PixelFormat& format : GL_TEXTURE_FORMATS) {
    bool found = false;
    for (const TextureEntry& entry : TEXTURES) found = found || SameColourFormat(entry.format, format);
    if (!found) return false;
  }
  return true;
}
static_assert(EveryFormatHasALayout(), "every texture format offered has a GL layout");
}  // namespace

std::span<const PixelFormat> GlZBufferFormats() {
  return GL_ZBUFFER_FORMATS;
}
std::span<const PixelFormat> GlTextureFormats() {
  return GL_TEXTURE_FORMATS;
}

// On false the output is left untouched, so callers must test the result first.
bool FindTextureLayout(const PixelFormat& format, GlTextureLayout* layout) {
  for (const TextureEntry& entry : TEXTURES) {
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
    // Only this depth takes stencil, and the combined attachment point binds both parts of the
    // renderbuffer.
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
