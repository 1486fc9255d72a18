#pragma once
// A DirectDraw-style surface over OpenGL. What it is made of follows from its caps:
//   primary: the window's framebuffer 0, or an offscreen frame without a window; with DDSCAPS_FLIP a
//            flipping chain whose back buffer is a 3D surface;
//   3D device (render surface, back buffer): a framebuffer object with a colour texture, rows stored
//            top row first, and the depth of an attached z-buffer;
//   z-buffer: a depth renderbuffer;
//   texture: a GL texture in its pixel format, filled from a copy in memory that Lock hands out (managed:
//            RestoreAllSurfaces uploads the copy again);
//   system memory: pixels in memory only.

#include <cstdint>
#include <memory>
#include <vector>

#include "display/ddraw_types.h"
#include "display/device/gl.h"
#include "display/device/gl_formats.h"
#include "display/ref_counted.h"
#include "platform/window_host.h"

struct GlShared;
class DirectDrawClipper;

enum class SurfaceKind { PRIMARY, RENDER, ZBUFFER, TEXTURE, SYSTEM };

struct DirectDrawSurface final : public RefCounted {
 public:
  // Made by DirectDraw::CreateSurface.
  DirectDrawSurface(std::shared_ptr<GlShared> gl, SurfaceKind kind, const SurfaceDesc& desc);
  bool Create(uint32_t backBufferCount);  // the GL side; false when GL refuses

  HRESULT GetAttachedSurface(uint32_t caps, DirectDrawSurface** attached);
  // Attaches a z-buffer of the same size to a 3D surface.
  HRESULT AddAttachedSurface(DirectDrawSurface* zBuffer);
  HRESULT SetClipper(DirectDrawClipper* clipper);
  HRESULT GetPixelFormat(PixelFormat* format);
  HRESULT GetSurfaceDesc(SurfaceDesc* desc);
  // The whole surface (rect must be none): desc gets the first pixel and the pitch in bytes. The
  // window's framebuffer cannot be locked.
  HRESULT Lock(const WindowRect* rect, SurfaceDesc* desc, uint32_t flags);
  HRESULT Unlock(const WindowRect* rect);
  // DDBLT_COLORFILL fills `destRect` (none: all) with fx.fillColor; otherwise copies `source`'s
  // `sourceRect` into `destRect`, scaling when the sizes differ. On a windowed primary the destination
  // is in screen coordinates and lands in the clipper's window, which is then shown.
  HRESULT Blt(const WindowRect* destRect, DirectDrawSurface* source, const WindowRect* sourceRect,
              uint32_t flags, const BltFx* fx);
  // Shows the back buffer of a flipping chain.
  HRESULT Flip(DirectDrawSurface* target, uint32_t flags);

  // Device side.
  SurfaceKind kind() const { return kind_; }
  uint32_t width() const { return desc_.width; }
  uint32_t height() const { return desc_.height; }
  GLuint framebuffer() const { return framebuffer_; }
  GLuint texture() const { return texture_; }
  bool hasDepth() const { return zBuffer_ != nullptr; }
  // Uploads the memory copy of a texture again.
  void Restore();

 private:
  ~DirectDrawSurface() override;

  bool CreateColourTarget(uint32_t width, uint32_t height);
  bool IsWindowFrame() const;
  void UploadTexture();
  void ReadColourTarget();
  void WriteColourTarget();
  HRESULT Fill(const WindowRect* destRect, uint32_t colour);
  // The framebuffer and rectangle (GL rows top first, or bottom first on the window) of a blit end.
  GLuint BlitFramebuffer(const WindowRect* rect, WindowRect* region);
  HRESULT Show();

  std::shared_ptr<GlShared> gl_;
  SurfaceKind kind_;
  SurfaceDesc desc_;
  GlTextureLayout layout_ = {};
  GLuint framebuffer_ = 0, texture_ = 0, renderbuffer_ = 0;
  std::vector<uint8_t> memory_;  // textures, system surfaces, locked frames
  bool locked_ = false, lockReadOnly_ = false;
  DirectDrawSurface* backBuffer_ = nullptr;
  DirectDrawSurface* zBuffer_ = nullptr;
  DirectDrawClipper* clipper_ = nullptr;
};
