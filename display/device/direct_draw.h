#pragma once
// The DirectDraw-style display object over OpenGL: cooperation with the window, the display mode, the
// creation of surfaces (primary and flipping chain, 3D render surfaces, z-buffers, managed textures,
// system-memory surfaces) and clippers, and the Direct3D side queried from it.
//
// It draws with the OpenGL context of the window handed to SetCooperativeLevel when that is the
// player's SDL window, else with an offscreen context of its own: then the primary surface is an
// offscreen frame that Lock reads back, which is how the tools and tests see what was presented.

#include <memory>

#include "display/ddraw_types.h"
#include "display/display_source.h"
#include "display/ref_counted.h"

struct WindowHost;
struct GlShared;
struct DirectDrawSurface;
class Direct3D;

class DirectDrawClipper final : public RefCounted {
 public:
  HRESULT SetHWnd(uint32_t flags, WindowHost* window);
  WindowHost* window() const { return window_; }

 private:
  WindowHost* window_ = nullptr;
};

class DirectDraw final : public RefCounted {
 public:
  explicit DirectDraw(std::unique_ptr<DisplayDriver> driver);

  // DDSCL_NORMAL (a window), or DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE; DDSCL_FPUSETUP is accepted. The first
  // call makes the OpenGL context. Going back to normal leaves full screen.
  HRESULT SetCooperativeLevel(WindowHost* window, uint32_t flags);
  // Needs exclusive full screen.
  HRESULT SetDisplayMode(uint32_t width, uint32_t height, uint32_t bitsPerPixel, uint32_t refreshRate,
                         uint32_t flags);
  HRESULT CreateSurface(const SurfaceDesc& desc, DirectDrawSurface** surface);
  HRESULT CreateClipper(uint32_t flags, DirectDrawClipper** clipper);
  // Fills every managed texture again from its own copy.
  HRESULT RestoreAllSurfaces();
  // The Direct3D interface of this object.
  HRESULT QueryDirect3D(Direct3D** direct3D);

  // The formats of the driver this object stands for; what GL can make when it was given none.
  DisplayDriver* driver() const { return driver_.get(); }
  const std::shared_ptr<GlShared>& gl() const { return gl_; }
  bool fullscreen() const { return fullscreen_; }

 private:
  ~DirectDraw() override;

  std::unique_ptr<DisplayDriver> driver_;
  std::shared_ptr<GlShared> gl_;
  WindowHost* window_ = nullptr;
  bool fullscreen_ = false;
  uint32_t modeWidth_ = 0, modeHeight_ = 0;
};

// A DirectDraw object for `driver` (its z-buffer and texture formats are reported; none: the OpenGL
// device's own). Never fails: the context is made by the first SetCooperativeLevel.
HRESULT DirectDrawCreateEx(std::unique_ptr<DisplayDriver> driver, DirectDraw** directDraw);
