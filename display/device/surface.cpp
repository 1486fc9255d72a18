/*
 * Implements a surface whose kind decides where its pixels live: in a texture behind a
 * framebuffer, in a renderbuffer, in memory_, or in the window's framebuffer 0. Create must
 * succeed before the other calls, which rely on the GL names and memory it sets up. Lock hands out
 * memory_, reading a frame back into it first, and Unlock sends it to GL again unless the lock was
 * read-only. Blt, Fill and Flip get their GL target from BlitFramebuffer; Blt copies and Flip then
 * end in Show.
 */
#include "display/device/surface.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "display/device/direct_draw.h"
#include "display/device/gl_shared.h"
#include "display/fitted_rect.h"

namespace {
// A frame pixel is a 32-bit word with alpha in the top byte, then red, green and blue, so blue
// comes first in little-endian memory. Reading and writing a locked frame must use the same order,
// or its channels would swap.
constexpr GlTextureLayout FRAME_LAYOUT = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 4};

WindowRect Whole(uint32_t width, uint32_t height) {
  return {0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

// The colour of a fill value in a format: each channel's bits spread to 0..1.
float ChannelOf(uint32_t value, uint32_t mask) {
  // A format without this channel counts as full. The test also keeps zero away from
  // __builtin_ctz, whose result is undefined for it.
  if (!mask) return 1.0f;
  const uint32_t shift = static_cast<uint32_t>(__builtin_ctz(mask));
  // Dividing by the shifted mask makes the largest channel value exactly 1. With mask 0x07E0 and
  // value 0x0400 the shift is 5, giving 32 / 63, about 0.51.
  return static_cast<float>((value & mask) >> shift) / static_cast<float>(mask >> shift);
}
}  // namespace

DirectDrawSurface::DirectDrawSurface(std::shared_ptr<GlShared> gl, SurfaceKind kind, const SurfaceDesc& desc)
    : gl_(std::move(gl)), kind_(kind), desc_(desc) {}

DirectDrawSurface::~DirectDrawSurface() {
  ReleaseAndClear(backBuffer_);
  ReleaseAndClear(zBuffer_);
  ReleaseAndClear(clipper_);
  // The shared state is told while the surface's address and GL names are still valid.
  gl_->Forget(this);
  // GL deletes names in the current context, so the right one has to be current first. Names still
  // 0 are ignored by the delete calls, which is why no test of the kind is needed.
  gl_->MakeCurrent();
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteTextures(1, &texture_);
  glDeleteRenderbuffers(1, &renderbuffer_);
}

bool DirectDrawSurface::Create(uint32_t backBufferCount) {
  const GlFloatMode floatMode;
  gl_->BeginSurfaceWork();
  switch (kind_) {
    case SurfaceKind::PRIMARY:
      if (backBufferCount) {
        // The back buffer takes size and pixel format from the primary; only its caps differ. It
        // is created with a count of 0 and another kind, so the recursion stops after one level.
        // If its Create fails, the pointer stays in backBuffer_ and the destructor releases it.
        SurfaceDesc back = desc_;
        back.caps = DDSCAPS_BACKBUFFER | DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY;
        backBuffer_ = new DirectDrawSurface(gl_, SurfaceKind::RENDER, back);
        if (!backBuffer_->Create(0)) return false;
      }
      // A window frame needs no GL objects of its own. An offscreen primary without a width also
      // succeeds with none, and Blt makes its colour target when the first frame arrives.
      return IsWindowFrame() || !desc_.width || CreateColourTarget(desc_.width, desc_.height);
    case SurfaceKind::RENDER:
      return CreateColourTarget(desc_.width, desc_.height);
    case SurfaceKind::ZBUFFER: {
      GlDepthLayout depth;
      if (!FindDepthLayout(desc_.pixelFormat, &depth)) return false;
      glGenRenderbuffers(1, &renderbuffer_);
      glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer_);
      glRenderbufferStorage(GL_RENDERBUFFER, depth.internalFormat, static_cast<GLsizei>(desc_.width),
                            static_cast<GLsizei>(desc_.height));
      return glGetError() == GL_NO_ERROR;
    }
    case SurfaceKind::TEXTURE:
      if (!FindTextureLayout(desc_.pixelFormat, &layout_)) return false;
      // The cast comes first so that the whole product is computed in size_t, not in 32 bits. The
      // memory must be filled before UploadTexture, which reads from it.
      memory_.assign(size_t{desc_.width} * desc_.height * layout_.bytesPerPixel, 0);
      glGenTextures(1, &texture_);
      UploadTexture();
      if (glGetError() != GL_NO_ERROR) return false;
      // The list gets a plain pointer and no reference is added, so being listed does not keep the
      // surface alive.
      if (desc_.caps2 & DDSCAPS2_TEXTUREMANAGE) gl_->managedTextures.push_back(this);
      return true;
    case SurfaceKind::SYSTEM:
      // Lock and Fill count in whole bytes per pixel, so depths such as 0, 4 or 15 are refused and
      // 8, 16, 24 or 32 pass.
      if (desc_.pixelFormat.bitCount % 8 || !desc_.pixelFormat.bitCount) return false;
      memory_.assign(size_t{desc_.width} * desc_.height * (desc_.pixelFormat.bitCount / 8), 0);
      return true;
  }
  return false;
}

// Also called by Blt to enlarge an offscreen primary. Existing names are reused, so the texture
// gets new storage while framebuffer_ and texture_ keep their values. The storage starts with
// undefined contents, as no pixels are passed.
bool DirectDrawSurface::CreateColourTarget(uint32_t width, uint32_t height) {
  layout_ = FRAME_LAYOUT;
  if (!texture_) glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
               GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
  // GL's default minifying filter expects mipmaps, and a texture without them would be incomplete
  // for sampling.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  if (!framebuffer_) glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // The description follows the storage, so width(), Lock and the rectangles built from it use the
  // new size.
  desc_.width = width;
  desc_.height = height;
  return complete && glGetError() == GL_NO_ERROR;
}

bool DirectDrawSurface::IsWindowFrame() const {
  return kind_ == SurfaceKind::PRIMARY && gl_->context->HasWindow();
}

void DirectDrawSurface::UploadTexture() {
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Rows in memory_ have no padding. A 16-bit texture 3 pixels wide has rows of 6 bytes, while
  // GL's default alignment of 4 would step 8 bytes and skew the picture.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(layout_.internalFormat),
               static_cast<GLsizei>(desc_.width), static_cast<GLsizei>(desc_.height), 0, layout_.format,
               layout_.type, memory_.data());
}

void DirectDrawSurface::Restore() {
  // Only textures keep a lasting copy in memory_ to upload from; for other kinds the call does
  // nothing.
  if (kind_ != SurfaceKind::TEXTURE) return;
  const GlFloatMode floatMode;
  gl_->BeginSurfaceWork();
  UploadTexture();
}

HRESULT DirectDrawSurface::GetAttachedSurface(uint32_t caps, DirectDrawSurface** attached) {
  *attached = nullptr;
  DirectDrawSurface* found = nullptr;
  // The back buffer bit is tested first, so it decides when both bits are set.
  if (caps & DDSCAPS_BACKBUFFER)
    found = backBuffer_;
  else if (caps & DDSCAPS_ZBUFFER)
    found = zBuffer_;
  if (!found) return DDERR_NOTFOUND;
  // The caller receives its own reference and has to release it.
  found->AddRef();
  *attached = found;
  return DD_OK;
}

HRESULT DirectDrawSurface::AddAttachedSurface(DirectDrawSurface* zBuffer) {
  // The depth buffer can be attached once, and only to a render surface of the same size. A
  // primary is refused; its back buffer is the surface that takes the depth.
  if (!zBuffer || zBuffer->kind_ != SurfaceKind::ZBUFFER || kind_ != SurfaceKind::RENDER || zBuffer_ ||
      zBuffer->width() != width() || zBuffer->height() != height())
    return DDERR_INVALIDPARAMS;
  const GlFloatMode floatMode;
  gl_->BeginSurfaceWork();
  GlDepthLayout depth;
  // The result is not tested because a z-buffer whose Create succeeded has already had this format
  // resolved.
  FindDepthLayout(zBuffer->desc_.pixelFormat, &depth);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, depth.attachment, GL_RENDERBUFFER, zBuffer->renderbuffer_);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete) {
    // A new z-buffer starts far everywhere, so that the first frame is not measured against garbage.
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) return DDERR_INVALIDPIXELFORMAT;
  // The reference is taken only once the framebuffer is complete, and the destructor gives it
  // back.
  zBuffer->AddRef();
  zBuffer_ = zBuffer;
  return DD_OK;
}

HRESULT DirectDrawSurface::SetClipper(DirectDrawClipper* clipper) {
  // The new reference comes before the old release: setting the clipper already held could
  // otherwise drop its last reference. Null just detaches the current one.
  if (clipper) clipper->AddRef();
  ReleaseAndClear(clipper_);
  clipper_ = clipper;
  return DD_OK;
}

HRESULT DirectDrawSurface::GetPixelFormat(PixelFormat* format) {
  *format = desc_.pixelFormat;
  return DD_OK;
}

HRESULT DirectDrawSurface::GetSurfaceDesc(SurfaceDesc* desc) {
  *desc = desc_;
  return DD_OK;
}

void DirectDrawSurface::ReadColourTarget() {
  // Four bytes per pixel whatever desc_.pixelFormat says, since frames are stored as RGBA8. Rows
  // are then multiples of 4 bytes and meet GL's default pack alignment without padding. The top
  // row is stored first, so no flip is needed.
  memory_.resize(size_t{desc_.width} * desc_.height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glReadPixels(0, 0, static_cast<GLsizei>(desc_.width), static_cast<GLsizei>(desc_.height), GL_BGRA,
               GL_UNSIGNED_INT_8_8_8_8_REV, memory_.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

void DirectDrawSurface::WriteColourTarget() {
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(desc_.width),
                  static_cast<GLsizei>(desc_.height), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, memory_.data());
}

HRESULT DirectDrawSurface::Lock(const WindowRect* rect, SurfaceDesc* desc, uint32_t flags) {
  // An offscreen primary that has had no frame yet has width 0 and nothing to hand out. A second
  // lock is refused until Unlock.
  if (rect || locked_ || kind_ == SurfaceKind::ZBUFFER || IsWindowFrame() || !desc_.width)
    return DDERR_INVALIDPARAMS;
  uint32_t bytesPerPixel = desc_.pixelFormat.bitCount / 8;
  if (framebuffer_) {
    const GlFloatMode floatMode;
    gl_->BeginSurfaceWork();
    // The frame is read even when the caller means only to write: Unlock uploads all of memory_,
    // so pixels left untouched must hold their current values.
    ReadColourTarget();
    bytesPerPixel = 4;
  }
  locked_ = true;
  lockReadOnly_ = flags & DDLOCK_READONLY;
  *desc = desc_;
  desc->flags |= DDSD_PITCH | DDSD_LPSURFACE;
  // Rows follow each other directly: a frame 640 pixels wide has a pitch of 2560 bytes. Only the
  // caller's copy of the description gets the pitch and pointer.
  desc->pitch = static_cast<int32_t>(desc_.width * bytesPerPixel);
  desc->surface = memory_.data();
  return DD_OK;
}

HRESULT DirectDrawSurface::Unlock(const WindowRect*) {
  if (!locked_) return DDERR_INVALIDPARAMS;
  locked_ = false;
  // A read-only lock leaves GL as it was, so changes made under it are not uploaded. System memory
  // is itself the surface and needs no upload.
  if (lockReadOnly_ || kind_ == SurfaceKind::SYSTEM) return DD_OK;
  const GlFloatMode floatMode;
  gl_->BeginSurfaceWork();
  if (kind_ == SurfaceKind::TEXTURE)
    UploadTexture();
  else
    WriteColourTarget();
  return DD_OK;
}

GLuint DirectDrawSurface::BlitFramebuffer(const WindowRect* rect, WindowRect* region) {
  if (IsWindowFrame()) {
    int32_t width, height;
    gl_->context->DrawableSize(&width, &height);
    // Without a rectangle the whole drawable is meant, and no screen offset is applied.
    WindowRect client = rect ? *rect : Whole(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    // A windowed primary is the screen: the clipper's window shows the part under its client area.
    if (rect && clipper_ && clipper_->window()) {
      WindowHost& window = *clipper_->window();
      const WindowRect origin = window.ClientToScreen(window.ClientRectangle());
      // Screen to client coordinates: with the client area starting at 200,100 on the screen, a
      // left edge of 300 becomes 100.
      client = {rect->left - origin.left, rect->top - origin.top, rect->right - origin.left,
                rect->bottom - origin.top};
    }
    // Framebuffer 0 holds its bottom row first.
    *region = {client.left, height - client.top, client.right, height - client.bottom};
    return 0;
  }
  *region = rect ? *rect : Whole(desc_.width, desc_.height);
  return framebuffer_;
}

HRESULT DirectDrawSurface::Fill(const WindowRect* destRect, uint32_t colour) {
  if (kind_ == SurfaceKind::SYSTEM || kind_ == SurfaceKind::TEXTURE) {
    // A pixel narrower than the colour word is its low bytes, which come first in memory.
    static_assert(std::endian::native == std::endian::little);
    const uint32_t bytes = desc_.pixelFormat.bitCount / 8;
    const WindowRect area = destRect ? *destRect : Whole(desc_.width, desc_.height);
    // The rectangle is clipped to the surface, which keeps the index inside memory_. An empty or
    // wholly outside rectangle writes nothing.
    for (int32_t y = std::max(area.top, 0); y < std::min(area.bottom, int32_t(desc_.height)); ++y)
      for (int32_t x = std::max(area.left, 0); x < std::min(area.right, int32_t(desc_.width)); ++x)
        std::memcpy(&memory_[(size_t(y) * desc_.width + x) * bytes], &colour, bytes);
    // The fill changed only the copy in memory, so the texture is uploaded again.
    if (kind_ == SurfaceKind::TEXTURE) Restore();
    return DD_OK;
  }
  if (kind_ == SurfaceKind::ZBUFFER) return DDERR_INVALIDPARAMS;
  const GlFloatMode floatMode;
  gl_->BeginSurfaceWork();
  WindowRect region;
  const GLuint target = BlitFramebuffer(destRect, &region);
  if (!target && !IsWindowFrame()) return DD_OK;  // an offscreen primary before its first frame
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
  // glClear is limited by the scissor box, not by the viewport. The test is switched off again
  // below, or Flip's clear of the black bars would be cut to this box.
  glEnable(GL_SCISSOR_TEST);
  // glScissor wants the lower corner and a size that is not negative. The window region with top
  // 470 and bottom 370 gives y 370 and height 100.
  glScissor(std::min(region.left, region.right), std::min(region.top, region.bottom),
            std::abs(region.Width()), std::abs(region.Height()));
  const PixelFormat& f = desc_.pixelFormat;
  glClearColor(ChannelOf(colour, f.redMask), ChannelOf(colour, f.greenMask), ChannelOf(colour, f.blueMask),
               f.alphaMask ? ChannelOf(colour, f.alphaMask) : 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  return DD_OK;
}

HRESULT DirectDrawSurface::Show() {
  // Only a window has buffers to swap; offscreen and render surfaces already hold the result in
  // their texture.
  if (IsWindowFrame()) gl_->context->SwapWindow();
  return DD_OK;
}

HRESULT DirectDrawSurface::Blt(const WindowRect* destRect, DirectDrawSurface* source,
                               const WindowRect* sourceRect, uint32_t flags, const BltFx* fx) {
  if (flags & DDBLT_COLORFILL) return fx ? Fill(destRect, fx->fillColor) : DDERR_INVALIDPARAMS;
  // Copies go only into a primary or render surface. Locked surfaces are refused on both sides
  // because their pixels are out in memory_ until Unlock.
  if (!source || source->locked_ || locked_ || kind_ == SurfaceKind::SYSTEM ||
      kind_ == SurfaceKind::ZBUFFER || kind_ == SurfaceKind::TEXTURE)
    return DDERR_INVALIDPARAMS;
  const GlFloatMode floatMode;
  gl_->BeginSurfaceWork();
  const WindowRect from = sourceRect ? *sourceRect : Whole(source->width(), source->height());
  // An offscreen primary grows to take what it is shown.
  if (kind_ == SurfaceKind::PRIMARY && !IsWindowFrame()) {
    const WindowRect to = destRect ? *destRect : from;
    const auto width = static_cast<uint32_t>(std::max(to.right, 0));
    const auto height = static_cast<uint32_t>(std::max(to.bottom, 0));
    // Each side grows on its own and does not shrink: a 640 x 480 surface shown something reaching
    // to 800 x 300 becomes 800 x 480.
    if (width > desc_.width || height > desc_.height)
      CreateColourTarget(std::max(width, desc_.width), std::max(height, desc_.height));
  }
  GLuint sourceFramebuffer = source->framebuffer_;
  if (source->kind_ == SurfaceKind::SYSTEM) {
    // System pixels go through the shared scratch texture.
    GlTextureLayout layout;
    if (!FindTextureLayout(source->desc_.pixelFormat, &layout)) return DDERR_INVALIDPIXELFORMAT;
    // Made on first use and kept in the shared state, so later copies from system memory only
    // replace the texture's contents.
    if (!gl_->scratchTexture) {
      glGenTextures(1, &gl_->scratchTexture);
      glGenFramebuffers(1, &gl_->scratchFramebuffer);
    }
    glBindTexture(GL_TEXTURE_2D, gl_->scratchTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(source->width()),
                 static_cast<GLsizei>(source->height()), 0, layout.format, layout.type,
                 source->memory_.data());
    glBindFramebuffer(GL_FRAMEBUFFER, gl_->scratchFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gl_->scratchTexture, 0);
    sourceFramebuffer = gl_->scratchFramebuffer;
  } else if (!sourceFramebuffer) {
    return DDERR_INVALIDPARAMS;
  }
  WindowRect to;
  // With no destination given, the source rectangle serves as the destination too, so the copy is
  // not scaled.
  const GLuint target = BlitFramebuffer(destRect ? destRect : &from, &to);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, sourceFramebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
  // Equal sizes copy pixel for pixel and linear filtering is kept for scaling. The absolute values
  // matter because a window region runs from bottom to top.
  const bool sameSize = std::abs(to.Width()) == from.Width() && std::abs(to.Height()) == from.Height();
  glBlitFramebuffer(from.left, from.top, from.right, from.bottom, to.left, to.top, to.right, to.bottom,
                    GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return Show();
}

HRESULT DirectDrawSurface::Flip(DirectDrawSurface*, uint32_t) {
  // Both arguments are ignored: the chain has a single back buffer, so there is nothing to choose.
  if (kind_ != SurfaceKind::PRIMARY || !backBuffer_) return DDERR_INVALIDPARAMS;
  const GlFloatMode floatMode;
  gl_->BeginSurfaceWork();
  const WindowRect from = Whole(backBuffer_->width(), backBuffer_->height());
  WindowRect to;
  GLuint target;
  if (IsWindowFrame()) {
    // The desktop keeps its mode: the frame fills what fits of it with its aspect kept, between black
    // bars, as the software path shows it.
    int32_t width, height;
    gl_->context->DrawableSize(&width, &height);
    // A 640 x 480 frame on a 1920 x 1080 drawable is limited by the height: 1080 * 640 / 480 gives
    // a width of 1440, with bars of 240 on the left and right.
    const WindowRect fitted = FittedRect(from.Width(), from.Height(), width, height);
    target = BlitFramebuffer(&fitted, &to);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // The whole window is cleared before the blit, since the frame covers only the fitted part and
    // the bars would otherwise show old contents.
    glClear(GL_COLOR_BUFFER_BIT);
  } else {
    // Without a window the back buffer is stretched over the primary's whole own texture.
    target = BlitFramebuffer(nullptr, &to);
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, backBuffer_->framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
  const bool sameSize = std::abs(to.Width()) == from.Width() && std::abs(to.Height()) == from.Height();
  glBlitFramebuffer(from.left, from.top, from.right, from.bottom, to.left, to.top, to.right, to.bottom,
                    GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return Show();
}
