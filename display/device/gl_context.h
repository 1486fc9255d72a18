#pragma once
// The OpenGL context a DirectDraw object draws with: the one of the player's SDL window, or one of its own
// without any window (EGL, surfaceless) for the offline tools, the benchmarks and the tests. Every drawing
// surface of the device layer is a framebuffer object in it; only the window's framebuffer 0 is seen.

#include <cstdint>
#include <memory>

struct WindowHost;

class GlContext {
 public:
  virtual ~GlContext() = default;

  virtual void MakeCurrent() = 0;
  // Whether framebuffer 0 is a window that presentation can show.
  virtual bool HasWindow() const = 0;
  virtual void DrawableSize(int32_t* width, int32_t* height) = 0;
  // Shows what was drawn into framebuffer 0.
  virtual void SwapWindow() = 0;
  // Full screen on the desktop's own mode (the frame is fitted to it when shown), or back to a window.
  // False when the window cannot change; a context without a window accepts either.
  virtual bool SetFullscreen(bool fullscreen) = 0;
};

// A context on the window when `window` is the player's SDL window, else an offscreen one; null when
// no OpenGL 3.3 core context can be made.
std::unique_ptr<GlContext> CreateGlContext(WindowHost* window);
std::unique_ptr<GlContext> CreateOffscreenGlContext();
std::unique_ptr<GlContext> CreateSdlGlContext(WindowHost* window);  // null when it is no SDL window

// Whether an offscreen context can be made on this machine (tests skip without one), with the reason.
bool OffscreenGlAvailable(const char** reason);
