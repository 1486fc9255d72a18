/*
 * Makes OpenGL 3.3 core contexts that have no window and no EGL surface, all on one display that
 * is initialised on first use. Creation leaves the new context current on the calling thread, and
 * the wrapper object owns it until its destructor unbinds and destroys it.
 */
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "display/device/gl_context.h"

namespace {
// One EGL display for the process: terminating it would end every context made on it, so it stays.
EGLDisplay OffscreenDisplay() {
  // A function-local static runs this once, even with several threads calling. A failure is
  // remembered as well: later calls get EGL_NO_DISPLAY without another try.
  static const EGLDisplay display = [] {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay found = EGL_NO_DISPLAY;
    // Mesa's surfaceless platform needs neither an X server nor a GPU.
    if (getPlatformDisplay)
      found = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (found == EGL_NO_DISPLAY) found = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    EGLint major = 0, minor = 0;
    if (found != EGL_NO_DISPLAY && !eglInitialize(found, &major, &minor)) found = EGL_NO_DISPLAY;
    return found;
  }();
  return display;
}

class EglOffscreenContext final : public GlContext {
 public:
  EglOffscreenContext(EGLDisplay display, EGLContext context) : display_(display), context_(context) {}
  ~EglOffscreenContext() override {
    // EGL puts off destroying a context that is still current, so it is unbound first. Another
    // context that is current stays bound.
    if (eglGetCurrentContext() == context_)
      eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
  }

  void MakeCurrent() override {
    if (eglGetCurrentContext() != context_)
      eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
  }
  bool HasWindow() const override { return false; }
  void DrawableSize(int32_t* width, int32_t* height) override { *width = *height = 0; }
  void SwapWindow() override {}
  bool SetFullscreen(bool) override { return true; }

 private:
  EGLDisplay display_;
  EGLContext context_;
};
}  // namespace

std::unique_ptr<GlContext> CreateOffscreenGlContext() {
  const EGLDisplay display = OffscreenDisplay();
  // The bound API is per-thread state and eglCreateContext follows it; EGL starts with OpenGL ES,
  // so desktop GL must be chosen before the context is made.
  if (display == EGL_NO_DISPLAY || !eglBindAPI(EGL_OPENGL_API)) return nullptr;
  const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                               3,
                               EGL_CONTEXT_MINOR_VERSION,
                               3,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK,
                               EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                               EGL_NONE};
  const EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT) return nullptr;
  // Binding without surfaces is itself a test, as a driver may create the context yet refuse this.
  // No wrapper exists yet, so the context is destroyed by hand.
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    eglDestroyContext(display, context);
    return nullptr;
  }
  return std::make_unique<EglOffscreenContext>(display, context);
}

bool OffscreenGlAvailable(const char** reason) {
  // The probe context is a temporary, destroyed before the return. As making it replaced the
  // thread's current context, none is current afterwards, and GL calls need a MakeCurrent first.
  if (CreateOffscreenGlContext()) return true;
  if (reason) *reason = "no OpenGL 3.3 core context can be made offscreen (EGL)";
  return false;
}
