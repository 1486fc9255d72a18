#pragma once
// The DirectDraw-style vocabulary both display back-ends speak, the 2D layer in system memory
// (display/software/) and the device over OpenGL (display/device/): result codes, cooperation levels,
// surface description fields and capabilities, lock, blit and flip flags. The result codes are
// DirectDraw's own numbers, so a failure reads the same whichever back-end reported it.

#include <cstdint>

#include "display/pixel_format.h"

using HRESULT = int32_t;

constexpr HRESULT DD_OK = 0;
constexpr HRESULT DDERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001u);  // a display mode the screen lacks
constexpr HRESULT DDERR_GENERIC = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT DDERR_INVALIDPARAMS = static_cast<HRESULT>(0x80070057u);
// A blit between different pixel formats, or a format of no whole bytes.
constexpr HRESULT DDERR_INVALIDPIXELFORMAT = static_cast<HRESULT>(0x88760091u);
constexpr HRESULT DDERR_INVALIDRECT = static_cast<HRESULT>(0x88760096u);
constexpr HRESULT DDERR_NOCOOPERATIVELEVELSET = static_cast<HRESULT>(0x887600D4u);
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = static_cast<HRESULT>(0x887600E1u);
constexpr HRESULT DDERR_NOTFOUND = static_cast<HRESULT>(0x887600FFu);  // no attached surface of those caps
constexpr HRESULT DDERR_OUTOFVIDEOMEMORY = static_cast<HRESULT>(0x8876017Cu);
constexpr HRESULT DDERR_SURFACEBUSY = static_cast<HRESULT>(0x887601AEu);  // locked already, or while locked
constexpr HRESULT DDERR_SURFACELOST = static_cast<HRESULT>(0x887601C2u);
constexpr HRESULT DDERR_NODIRECTDRAWHW = static_cast<HRESULT>(0x88760228u);  // no display behind the guid
constexpr HRESULT DDERR_NOTFLIPPABLE = static_cast<HRESULT>(0x88760246u);

constexpr bool Failed(HRESULT result) {
  return result < 0;
}

// SetCooperativeLevel.
constexpr uint32_t DDSCL_FULLSCREEN = 0x1;
constexpr uint32_t DDSCL_NORMAL = 0x8;
constexpr uint32_t DDSCL_EXCLUSIVE = 0x10;
constexpr uint32_t DDSCL_FPUSETUP = 0x200;

// SurfaceDesc::flags: which fields are given.
constexpr uint32_t DDSD_CAPS = 0x1;
constexpr uint32_t DDSD_HEIGHT = 0x2;
constexpr uint32_t DDSD_WIDTH = 0x4;
constexpr uint32_t DDSD_PITCH = 0x8;
constexpr uint32_t DDSD_BACKBUFFERCOUNT = 0x20;
constexpr uint32_t DDSD_LPSURFACE = 0x800;
constexpr uint32_t DDSD_PIXELFORMAT = 0x1000;
constexpr uint32_t DDSD_TEXTURESTAGE = 0x100000;

// SurfaceDesc::caps.
constexpr uint32_t DDSCAPS_BACKBUFFER = 0x4;
constexpr uint32_t DDSCAPS_COMPLEX = 0x8;
constexpr uint32_t DDSCAPS_FLIP = 0x10;
constexpr uint32_t DDSCAPS_OFFSCREENPLAIN = 0x40;
constexpr uint32_t DDSCAPS_PRIMARYSURFACE = 0x200;
constexpr uint32_t DDSCAPS_SYSTEMMEMORY = 0x800;
constexpr uint32_t DDSCAPS_TEXTURE = 0x1000;
constexpr uint32_t DDSCAPS_3DDEVICE = 0x2000;
constexpr uint32_t DDSCAPS_VIDEOMEMORY = 0x4000;
constexpr uint32_t DDSCAPS_ZBUFFER = 0x20000;
// SurfaceDesc::caps2.
constexpr uint32_t DDSCAPS2_TEXTUREMANAGE = 0x10;

constexpr uint32_t DDLOCK_WAIT = 0x1;
constexpr uint32_t DDLOCK_READONLY = 0x10;
constexpr uint32_t DDBLT_COLORFILL = 0x400;
constexpr uint32_t DDBLT_WAIT = 0x1000000;
constexpr uint32_t DDFLIP_WAIT = 0x1;

struct SurfaceDesc {
  uint32_t flags = 0;  // DDSD_ bits
  uint32_t width = 0, height = 0;
  int32_t pitch = 0;  // bytes between rows, of a locked surface
  uint32_t backBufferCount = 0;
  void* surface = nullptr;  // first pixel, of a locked surface
  PixelFormat pixelFormat = {};
  uint32_t caps = 0, caps2 = 0;
  uint32_t textureStage = 0;
};

// Blt's colour fill.
struct BltFx {
  uint32_t fillColor = 0;  // in the destination's pixel format; 0x00RRGGBB for 32-bit surfaces
};
