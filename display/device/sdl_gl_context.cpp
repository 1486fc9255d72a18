#include <SDL.h>

#include "display/device/gl_context.h"
#include "platform/sdl/sdl_window_host.h"

namespace {
class SdlGlContext final : public GlContext {
 public:
  SdlGlContext(SdlWindowHost& host, SDL_GLContext context)
      : host_(host), window_(host.window()), context_(context) {
    host_.HoldForGl();
  }
  ~SdlGlContext() override {
    if (SDL_GL_GetCurrentContext() == context_) SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
    host_.ReleaseGlHold();
  }

  void MakeCurrent() override {
    if (SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_, context_);
  }
  bool HasWindow() const override { return true; }
  void DrawableSize(int32_t* width, int32_t* height) override {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    *width = w;
    *height = h;
  }
  void SwapWindow() override { SDL_GL_SwapWindow(window_); }

  // Full screen on the desktop's own mode, as the software path does: a mode switch under a window
  // manager moves other windows and may not come back; the presentation fits the frame to the screen.
  bool SetFullscreen(bool fullscreen) override {
    return SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
  }

 private:
  SdlWindowHost& host_;
  SDL_Window* window_;
  SDL_GLContext context_;
};
}  // namespace

std::unique_ptr<GlContext> CreateSdlGlContext(WindowHost* host) {
  auto* sdlHost = dynamic_cast<SdlWindowHost*>(host);
  SDL_Window* window = sdlHost ? sdlHost->window() : nullptr;
  if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) return nullptr;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) return nullptr;
  SDL_GL_SetSwapInterval(0);  // the show draws as fast as it can
  return std::make_unique<SdlGlContext>(*sdlHost, context);
}

std::unique_ptr<GlContext> CreateGlContext(WindowHost* window) {
  if (std::unique_ptr<GlContext> context = CreateSdlGlContext(window)) return context;
  return CreateOffscreenGlContext();
}
