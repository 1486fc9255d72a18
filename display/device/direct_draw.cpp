/*
 * Brings a display up in a fixed order: SetCooperativeLevel makes the shared GL state,
 * SetDisplayMode then records the full-screen frame size, and CreateSurface and QueryDirect3D
 * return an error until that GL state exists. CreateSurface sorts a request into one surface kind
 * by its caps, completes the description and leaves the GL work to the surface. The full-screen
 * flag and the mode size set by the first two calls decide how large a primary surface is and
 * whether it may flip.
 */
#include "display/device/direct_draw.h"

#include "display/device/direct3d.h"
#include "display/device/gl_shared.h"
#include "display/device/surface.h"

HRESULT DirectDrawClipper::SetHWnd(uint32_t, WindowHost* window) {
  window_ = window;
  return DD_OK;
}

DirectDraw::DirectDraw(std::unique_ptr<DisplayDriver> driver) : driver_(std::move(driver)) {}

DirectDraw::~DirectDraw() = default;

HRESULT DirectDraw::SetCooperativeLevel(WindowHost* window, uint32_t flags) {
  const bool exclusive = flags & DDSCL_EXCLUSIVE;
  const bool wantsFullscreen = flags & DDSCL_FULLSCREEN;
  const bool normal = flags & DDSCL_NORMAL;
  // Accepts NORMAL alone or FULLSCREEN with EXCLUSIVE. NORMAL plus FULLSCREEN fails the first test
  // (true == true), no flags at all fails it too (false == false), and FULLSCREEN alone fails the
  // second.
  if (normal == (wantsFullscreen || exclusive) || wantsFullscreen != exclusive) return DDERR_INVALIDPARAMS;
  // Made once: a later call with another window keeps the first context, because existing surfaces
  // have their GL names in it.
  if (!gl_) {
    std::unique_ptr<GlContext> context = CreateGlContext(window);
    if (!context) return DDERR_NODIRECTDRAWHW;
    gl_ = std::make_shared<GlShared>();
    gl_->context = std::move(context);
  }
  window_ = window;
  // Entering full screen only sets the flag here; the window changes in SetDisplayMode. Leaving it
  // acts at once and clears the mode size, so a flipping chain needs a new SetDisplayMode first.
  if (normal && fullscreen_) {
    gl_->context->SetFullscreen(false);
    modeWidth_ = modeHeight_ = 0;
  }
  fullscreen_ = wantsFullscreen;
  return DD_OK;
}

HRESULT DirectDraw::SetDisplayMode(uint32_t width, uint32_t height, uint32_t bitsPerPixel, uint32_t,
                                   uint32_t) {
  if (!gl_ || !fullscreen_) return DDERR_NOCOOPERATIVELEVELSET;
  if (width == 0 || height == 0 || (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32))
    return DDERR_INVALIDPARAMS;
  // The size is stored only after the switch succeeds, so a refusal keeps the previous one. The
  // bit depth is checked but not kept.
  if (!gl_->context->SetFullscreen(true)) return DDERR_GENERIC;
  modeWidth_ = width;
  modeHeight_ = height;
  return DD_OK;
}

HRESULT DirectDraw::CreateSurface(const SurfaceDesc& requested, DirectDrawSurface** surface) {
  *surface = nullptr;
  if (!gl_) return DDERR_NOCOOPERATIVELEVELSET;
  SurfaceDesc desc = requested;
  const uint32_t caps = (desc.flags & DDSD_CAPS) ? desc.caps : 0;
  const bool sized = (desc.flags & DDSD_WIDTH) && (desc.flags & DDSD_HEIGHT) && desc.width && desc.height;
  const bool formatted = desc.flags & DDSD_PIXELFORMAT;
  SurfaceKind kind;
  uint32_t backBuffers = 0;
  // The order of these tests matters when several caps are set: a primary that also carries
  // DDSCAPS_3DDEVICE, as flipping chains may, stays a primary.
  if (caps & DDSCAPS_PRIMARYSURFACE) {
    kind = SurfaceKind::PRIMARY;
    if (caps & DDSCAPS_FLIP) {
      backBuffers = (desc.flags & DDSD_BACKBUFFERCOUNT) ? desc.backBufferCount : 0;
      // One back buffer is all a chain has here; a chain needs the exclusive mode it flips in.
      if (backBuffers != 1 || !(caps & DDSCAPS_COMPLEX) || !fullscreen_ || !modeWidth_)
        return DDERR_INVALIDPARAMS;
    }
    desc.width = fullscreen_ ? modeWidth_ : 0;  // a window's primary takes the size of what is blitted
    desc.height = fullscreen_ ? modeHeight_ : 0;
    desc.pixelFormat = FRAME_FORMAT;
  } else if (caps & DDSCAPS_ZBUFFER) {
    kind = SurfaceKind::ZBUFFER;
    if (!sized || !formatted) return DDERR_INVALIDPARAMS;
  } else if (caps & DDSCAPS_TEXTURE) {
    kind = SurfaceKind::TEXTURE;
    if (!sized || !formatted) return DDERR_INVALIDPARAMS;
  } else if (caps & DDSCAPS_3DDEVICE) {
    kind = SurfaceKind::RENDER;
    if (!sized) return DDERR_INVALIDPARAMS;
    desc.pixelFormat = FRAME_FORMAT;  // drawn in 8 bits per channel whatever the display shows
  } else {
    kind = SurfaceKind::SYSTEM;
    if (!sized) return DDERR_INVALIDPARAMS;
    if (!formatted) desc.pixelFormat = FRAME_FORMAT;
  }
  // Marks the fields as valid even where the caller left them out, since the branches above have
  // filled or checked them.
  desc.flags |= DDSD_PIXELFORMAT | DDSD_WIDTH | DDSD_HEIGHT | DDSD_CAPS;
  auto* created = new DirectDrawSurface(gl_, kind, desc);
  if (!created->Create(backBuffers)) {
    // Dropped through its reference count, like any other device object, and the caller's pointer
    // stays null.
    created->Release();
    return kind == SurfaceKind::TEXTURE || kind == SurfaceKind::ZBUFFER ? DDERR_INVALIDPIXELFORMAT
                                                                        : DDERR_OUTOFVIDEOMEMORY;
  }
  *surface = created;
  return DD_OK;
}

HRESULT DirectDraw::CreateClipper(uint32_t, DirectDrawClipper** clipper) {
  *clipper = new DirectDrawClipper;
  return DD_OK;
}

HRESULT DirectDraw::RestoreAllSurfaces() {
  if (!gl_) return DD_OK;
  for (DirectDrawSurface* texture : gl_->managedTextures) texture->Restore();
  return DD_OK;
}

HRESULT DirectDraw::QueryDirect3D(Direct3D** direct3D) {
  *direct3D = nullptr;
  if (!gl_) return DDERR_NOCOOPERATIVELEVELSET;
  AddRef();  // the Direct3D object keeps this one alive
  *direct3D = new Direct3D(this);
  return DD_OK;
}

HRESULT DirectDrawCreateEx(std::unique_ptr<DisplayDriver> driver, DirectDraw** directDraw) {
  *directDraw = new DirectDraw(std::move(driver));
  return DD_OK;
}
