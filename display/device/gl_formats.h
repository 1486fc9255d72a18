#pragma once
// The pixel formats the OpenGL device can make, and how each one is handed to GL: depth formats become
// renderbuffers, colour formats textures whose packed words GL reads as they are.

#include <cstdint>
#include <span>

#include "display/device/gl.h"
#include "display/pixel_format.h"

struct GlTextureLayout {
  GLenum internalFormat, format, type;
  uint32_t bytesPerPixel;
};

struct GlDepthLayout {
  GLenum internalFormat, attachment;
};

// What the device offers, in the order a driver reports them (GL_ZBUFFER_FORMATS, GL_TEXTURE_FORMATS).
std::span<const PixelFormat> GlZBufferFormats();
std::span<const PixelFormat> GlTextureFormats();

// False for a format GL cannot take as it stands.
bool FindTextureLayout(const PixelFormat& format, GlTextureLayout* layout);
bool FindDepthLayout(const PixelFormat& format, GlDepthLayout* layout);

// The 32-bit surface every render target and system surface has unless asked otherwise.
constexpr PixelFormat FRAME_FORMAT = ARGB8888_FORMAT;
