#pragma once
// The DirectDraw-style 2D layer of the software path, without any 3D or OpenGL: a DirectDraw object
// bound to a DisplayScreen, surfaces in system memory with a pixel format (locked for writing,
// colour-filled, blitted), a primary surface that shows on the screen (the window's client area in
// normal cooperation; in exclusive cooperation a flipping chain in the display mode's format), a clipper
// that ties the primary surface to the show window, and the lost-surface protocol.
//
// It speaks the vocabulary of display/ddraw_types.h, as the 3D device layer (display/device/) does; its
// own namespace keeps its objects apart from that layer's OpenGL ones of the same names.
//
// Objects are reference counted: Create... and GetAttachedSurface hand out a reference, Release gives
// one back, and the last one frees the object. Surfaces hold their DirectDraw object; a primary surface
// holds its back buffer and its clipper. Results are DD_OK or a DDERR_ code (Failed tells).

#include <cstdint>
#include <vector>

#include "display/ddraw_types.h"
#include "display/display_config.h"
#include "display/pixel_format.h"
#include "display/ref_counted.h"
#include "display/software/display_screen.h"
#include "platform/window_host.h"

namespace ddraw2d {

struct DirectDraw;

// Ties a primary surface to the window it shows in: blit rectangles are then in screen coordinates.
struct Clipper final : RefCounted {
  HRESULT SetHWnd(uint32_t flags, WindowHost* window);

  WindowHost* window = nullptr;

 private:
  ~Clipper() override = default;
};

struct Surface final : RefCounted {
  // The whole surface: its first pixel and the distance between rows in bytes. The primary surface of
  // normal cooperation is the window's and cannot be locked: blits draw into it.
  HRESULT Lock(void** pixels, int32_t* pitch, uint32_t flags);
  HRESULT Unlock();
  // With DDBLT_COLORFILL a fill of `destRect` (none: the whole surface) with the raw pixel value
  // `fillColour`; otherwise a copy of `sourceRect` of `source` (none: all of it) to `destRect` (none: all
  // of this surface), which must be of one size: there is no stretching. Both are cut to their surfaces
  // (to the window's client area for the window's primary surface) and stay one to one. The colour bits
  // of both formats must match; an alpha or unused byte is copied as it stands.
  HRESULT Blt(const WindowRect* destRect, Surface* source, const WindowRect* sourceRect, uint32_t flags,
              uint32_t fillColour);
  // Shows the back buffer; the picture shown before becomes the next back buffer.
  HRESULT Flip(Surface* target, uint32_t flags);
  HRESULT GetPixelFormat(PixelFormat* format);
  HRESULT GetAttachedSurface(uint32_t caps, Surface** surface);
  HRESULT SetClipper(Clipper* clipper);

 private:
  friend struct DirectDraw;
  Surface(DirectDraw& owner, uint32_t caps, int32_t width, int32_t height, const PixelFormat& format);
  ~Surface() override;

  bool IsWindowPrimary() const;
  // The pixels a blit writes or reads: the surface's own, or the window's for the window's primary.
  HRESULT Open(ScreenPicture* picture);
  // Shows what a blit wrote into a primary surface.
  HRESULT Close();
  HRESULT ShowFront();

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
  HRESULT SetCooperativeLevel(WindowHost* window, uint32_t flags);
  // Exclusive cooperation only. The frames of the mode are scaled onto the desktop (the screen's job).
  HRESULT SetDisplayMode(int32_t width, int32_t height, int32_t depth, int32_t refreshRate, uint32_t flags);
  HRESULT CreateSurface(const SurfaceDesc& desc, Surface** surface);
  HRESULT CreateClipper(uint32_t flags, Clipper** clipper);
  HRESULT RestoreAllSurfaces();

 private:
  friend struct Surface;
  friend HRESULT DirectDrawCreateEx(DisplayScreen& screen, const Guid* driver, DirectDraw** directDraw);
  explicit DirectDraw(DisplayScreen& screen) : screen_(screen) {}
  ~DirectDraw() override;

  DisplayScreen& screen_;
  bool exclusive_ = false;
  bool modeSet_ = false;
  DisplayMode mode_ = {};
  PixelFormat modeFormat_ = {};
};

// The DirectDraw object of the display a driver's guid names (none: the primary display).
HRESULT DirectDrawCreateEx(DisplayScreen& screen, const Guid* driver, DirectDraw** directDraw);

// Bytes of one pixel; 0 for a format of no whole bytes.
int32_t BytesPerPixel(const PixelFormat& format);

}  // namespace ddraw2d
