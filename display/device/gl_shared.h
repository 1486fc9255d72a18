#pragma once
// What every object of one DirectDraw shares: its OpenGL context, and the managed textures that
// RestoreAllSurfaces fills again. Surfaces hold it, so a texture released after its DirectDraw object
// still finds the context its GL names live in.

#include <algorithm>
#include <cfenv>
#include <memory>
#include <vector>

#include "display/device/gl.h"
#include "display/device/gl_context.h"

struct DirectDrawSurface;

// GL works in the default rounding; the frame's floating-point mode rounds upward, which would move
// the conversions of colours and depths in the drivers that run on this thread.
class GlFloatMode {
 public:
  GlFloatMode() : saved_(std::fegetround()) {
    if (saved_ != FE_TONEAREST) std::fesetround(FE_TONEAREST);
  }
  ~GlFloatMode() {
    if (saved_ != FE_TONEAREST) std::fesetround(saved_);
  }
  GlFloatMode(const GlFloatMode&) = delete;
  GlFloatMode& operator=(const GlFloatMode&) = delete;

 private:
  int saved_;
};

// The device that may hold drawing not yet handed to GL.
struct PendingDrawing {
  virtual ~PendingDrawing() = default;
  // Hands over what is held; afterwards the device sets all of its GL state again, because the caller
  // is about to change it.
  virtual void FlushForSurfaceWork() = 0;
};

struct GlShared {
  std::unique_ptr<GlContext> context;
  std::vector<DirectDrawSurface*> managedTextures;
  PendingDrawing* device = nullptr;
  // Where system-memory pixels go on their way to a GL surface.
  GLuint scratchTexture = 0, scratchFramebuffer = 0;

  ~GlShared() {
    if (!context) return;
    context->MakeCurrent();
    glDeleteFramebuffers(1, &scratchFramebuffer);
    glDeleteTextures(1, &scratchTexture);
  }

  // Makes the context current and has the device hand over its drawing, before a surface reads, fills
  // or copies pixels (under a GlFloatMode).
  void BeginSurfaceWork() {
    context->MakeCurrent();
    if (device) device->FlushForSurfaceWork();
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  }
  void MakeCurrent() { context->MakeCurrent(); }
  void Forget(DirectDrawSurface* surface) {
    managedTextures.erase(std::remove(managedTextures.begin(), managedTextures.end(), surface),
                          managedTextures.end());
  }
};
