#pragma once
// The DirectDraw-style 2D layer of the software path, without any 3D or OpenGL: a DirectDraw object
// bound to a DisplayScreen, surfaces in system memory with a pixel format (locked for writing,
// colour-filled, blitted), a primary surface that shows on the screen (the window's client area in
// normal cooperation; in exclusive cooperation a flipping chain in the display mode's format), a clipper
// that ties the primary surface to the show window, and the lost-surface protocol.
//
// Its own namespace keeps it apart from the 3D device layer (display/device/), which uses the same
// DirectDraw words for its OpenGL objects.
//
// Objects are reference counted: Create... and GetAttachedSurface hand out a reference, Release gives
// one back, and the last one frees the object. Surfaces hold their DirectDraw object; a primary surface
// holds its back buffer and its clipper. Results are DD_OK or a negative error (Succeeded tells).

#include <cstdint>
#include <vector>

#include "display/display_config.h"
#include "display/pixel_format.h"
#include "display/ref_counted.h"
#include "display/software/display_screen.h"
#include "platform/window_host.h"

namespace ddraw2d {

enum Result : int32_t {
  DD_OK = 0,
  DDERR_GENERIC = -1,
  DDERR_INVALIDPARAMS = -2,
  DDERR_INVALIDRECT = -3,
  DDERR_INVALIDPIXELFORMAT = -4,  // a blit between different pixel formats, or a format of no whole bytes
  DDERR_SURFACELOST = -5,
  DDERR_SURFACEBUSY = -6,  // locked already, or blitted while locked
  DDERR_NOEXCLUSIVEMODE = -7,
  DDERR_UNSUPPORTED = -8,  // a display mode the screen does not have
  DDERR_NOTFOUND = -9,     // no attached surface of those caps
  DDERR_NOTFLIPPABLE = -10,
  DDERR_NODIRECTDRAWHW = -11,  // no display behind the driver's guid
};

constexpr bool Succeeded(Result result) {
  return result >= 0;
}

// SetCooperativeLevel flags.
enum CooperativeLevel : uint32_t {
  DDSCL_FULLSCREEN = 1u << 0,
  DDSCL_NORMAL = 1u << 3,
  DDSCL_EXCLUSIVE = 1u << 4,
};

// SurfaceDesc::flags: which fields are given.
enum SurfaceDescFlags : uint32_t {
  DDSD_CAPS = 1u << 0,
  DDSD_HEIGHT = 1u << 1,
  DDSD_WIDTH = 1u << 2,
  DDSD_BACKBUFFERCOUNT = 1u << 5,
  DDSD_PIXELFORMAT = 1u << 12,
};

enum SurfaceCaps : uint32_t {
  DDSCAPS_BACKBUFFER = 1u << 2,
  DDSCAPS_COMPLEX = 1u << 3,
  DDSCAPS_FLIP = 1u << 4,
  DDSCAPS_OFFSCREENPLAIN = 1u << 6,
  DDSCAPS_PRIMARYSURFACE = 1u << 9,
  DDSCAPS_SYSTEMMEMORY = 1u << 11,
};

enum BltFlags : uint32_t { DDBLT_COLORFILL = 1u << 10, DDBLT_WAIT = 1u << 24 };
enum LockFlags : uint32_t { DDLOCK_WAIT = 1u << 0 };
enum FlipFlags : uint32_t { DDFLIP_WAIT = 1u << 0 };

struct SurfaceDesc {
  uint32_t flags = 0;  // SurfaceDescFlags
  int32_t width = 0, height = 0;
  uint32_t caps = 0;  // SurfaceCaps
  uint32_t backBufferCount = 0;
  PixelFormat pixelFormat = {};
};

struct DirectDraw;

// Ties a primary surface to the window it shows in: blit rectangles are then in screen coordinates.
struct Clipper final : RefCounted {
  Result SetHWnd(uint32_t flags, WindowHost* window);

  WindowHost* window = nullptr;

 private:
  ~Clipper() override = default;
};

struct Surface final : RefCounted {
  // The whole surface: its first pixel and the distance between rows in bytes. The primary surface of
  // normal cooperation is the window's and cannot be locked: blits draw into it.
  Result Lock(void** pixels, int32_t* pitch, uint32_t flags);
  Result Unlock();
  // With DDBLT_COLORFILL a fill of `destRect` (none: the whole surface) with the raw pixel value
  // `fillColour`; otherwise a copy of `sourceRect` of `source` (none: all of it) to `destRect` (none: all
  // of this surface), which must be of one size: there is no stretching. Both are cut to their surfaces
  // (to the window's client area for the window's primary surface) and stay one to one. The colour bits
  // of both formats must match; an alpha or unused byte is copied as it stands.
  Result Blt(const WindowRect* destRect, Surface* source, const WindowRect* sourceRect, uint32_t flags,
             uint32_t fillColour);
  // Shows the back buffer; the picture shown before becomes the next back buffer.
  Result Flip(Surface* target, uint32_t flags);
  Result GetPixelFormat(PixelFormat* format);
  Result GetAttachedSurface(uint32_t caps, Surface** surface);
  Result SetClipper(Clipper* clipper);

 private:
  friend struct DirectDraw;
  Surface(DirectDraw& owner, uint32_t caps, int32_t width, int32_t height, const PixelFormat& format);
  ~Surface() override;

  bool IsWindowPrimary() const;
  // The pixels a blit writes or reads: the surface's own, or the window's for the window's primary.
  Result Open(ScreenPicture* picture);
  // Shows what a blit wrote into a primary surface.
  Result Close();
  Result ShowFront();

  DirectDraw& owner_;
  uint32_t caps_;
  int32_t width_, height_;
  PixelFormat format_;
  int32_t pitch_;
  std::vector<uint8_t> pixels_;  // system memory; empty for the window's primary surface
  Surface* backBuffer_ = nullptr;
  Clipper* clipper_ = nullptr;
  bool locked_ = false;
};

struct DirectDraw final : RefCounted {
  // DDSCL_NORMAL, or DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE with the window, which the screen then shows
  // full screen. Going back to normal leaves full screen and forgets the display mode.
  Result SetCooperativeLevel(WindowHost* window, uint32_t flags);
  // Exclusive cooperation only. The frames of the mode are scaled onto the desktop (the screen's job).
  Result SetDisplayMode(int32_t width, int32_t height, int32_t depth, int32_t refreshRate, uint32_t flags);
  Result CreateSurface(const SurfaceDesc& desc, Surface** surface);
  Result CreateClipper(uint32_t flags, Clipper** clipper);
  Result RestoreAllSurfaces();

 private:
  friend struct Surface;
  friend Result DirectDrawCreateEx(DisplayScreen& screen, const Guid* driver, DirectDraw** directDraw);
  explicit DirectDraw(DisplayScreen& screen) : screen_(screen) {}
  ~DirectDraw() override;

  DisplayScreen& screen_;
  bool exclusive_ = false;
  bool modeSet_ = false;
  DisplayMode mode_ = {};
  PixelFormat modeFormat_ = {};
};

// The DirectDraw object of the display a driver's guid names (none: the primary display).
Result DirectDrawCreateEx(DisplayScreen& screen, const Guid* driver, DirectDraw** directDraw);

// Bytes of one pixel; 0 for a format of no whole bytes.
int32_t BytesPerPixel(const PixelFormat& format);

}  // namespace ddraw2d
