/*
 * Pixels are drawn into system-memory surfaces and reach a DisplayScreen through Surface::Blt or
 * Flip. A blit runs Open, clipping, Fill or Copy, then Close; Close presents a primary surface
 * that has no back buffer, while a chain is presented by Flip. The window's primary surface owns
 * no pixels and borrows the screen's between Open and Close. For full screen the calls go in
 * order: exclusive cooperation, display mode, primary surface, because each step checks state the
 * one before it left in DirectDraw.
 */
#include "display/software/ddraw2d.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <utility>

namespace ddraw2d {
namespace {

// Rows start on four-byte boundaries, as system-memory surfaces of the platform's DirectDraw do.
int32_t RowPitch(int32_t width, int32_t bytesPerPixel) {
  // Adding 3 and clearing the two low bits rounds up: 5 pixels of 3 bytes take 15 bytes, so the
  // pitch is 16.
  return (width * bytesPerPixel + 3) & ~3;
}

// The colour bits decide whether two surfaces can be copied byte for byte.
bool SameColourLayout(const PixelFormat& a, const PixelFormat& b) {
  return a.bitCount == b.bitCount && a.redMask == b.redMask && a.greenMask == b.greenMask &&
         a.blueMask == b.blueMask;
}

// Surfaces keep their sides as the signed numbers that rectangles are made of.
bool IsSide(uint32_t side) {
  // The upper bound lets CreateSurface cast both sides to int32_t without changing their value.
  return side > 0 && side <= static_cast<uint32_t>(std::numeric_limits<int32_t>::max());
}

WindowRect Intersect(const WindowRect& a, const WindowRect& b) {
  // Rectangles that do not meet come out inverted, not zeroed: columns 0 to 10 and 20 to 30 give
  // left 20 and right 10. Callers therefore test IsEmpty before using the result.
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

bool IsEmpty(const WindowRect& rect) {
  return rect.right <= rect.left || rect.bottom <= rect.top;
}

WindowRect Offset(const WindowRect& rect, int32_t dx, int32_t dy) {
  return {rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

uint8_t* PixelAt(const ScreenPicture& picture, int32_t x, int32_t y, int32_t bytesPerPixel) {
  // Both factors are widened before multiplying, so the byte offset is worked out in
  // pointer-difference arithmetic, not in 32 bits.
  return picture.pixels + static_cast<std::ptrdiff_t>(y) * picture.pitch +
         static_cast<std::ptrdiff_t>(x) * bytesPerPixel;
}

void Fill(const ScreenPicture& picture, const WindowRect& rect, uint32_t colour, int32_t bytesPerPixel) {
  uint8_t value[4];
  std::memcpy(value, &colour, sizeof value);  // the pixel's bytes, lowest first
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    uint8_t* pixel = PixelAt(picture, rect.left, y, bytesPerPixel);
    if (bytesPerPixel == 4) {
      std::fill_n(reinterpret_cast<uint32_t*>(pixel), rect.Width(), colour);
      continue;
    }
    // Narrower pixels take the low bytes of the colour: at 3 bytes per pixel, 0x00112233 is stored
    // as 33 22 11.
    for (int32_t x = rect.left; x < rect.right; ++x, pixel += bytesPerPixel)
      std::memcpy(pixel, value, static_cast<size_t>(bytesPerPixel));
  }
}

void Copy(const ScreenPicture& to, const WindowRect& toRect, const ScreenPicture& from,
          const WindowRect& fromRect, int32_t bytesPerPixel) {
  // The size comes from toRect alone; Blt passes two rectangles of equal size, already cut to
  // their surfaces. Padding at the row ends is not touched.
  const size_t rowBytes = static_cast<size_t>(toRect.Width()) * bytesPerPixel;
  for (int32_t row = 0; row < toRect.Height(); ++row)
    std::memmove(PixelAt(to, toRect.left, toRect.top + row, bytesPerPixel),
                 PixelAt(from, fromRect.left, fromRect.top + row, bytesPerPixel), rowBytes);
}

}  // namespace

int32_t BytesPerPixel(const PixelFormat& format) {
  // Fill keeps a pixel in four bytes, so 32 bits is the limit. 24 bits give 3, while 15 bits give
  // 0, which callers take as an unusable format.
  if (format.bitCount == 0 || format.bitCount % 8 != 0 || format.bitCount > 32) return 0;
  return static_cast<int32_t>(format.bitCount / 8);
}

// --- Clipper ---

HRESULT Clipper::SetHWnd(uint32_t, WindowHost* newWindow) {
  window = newWindow;
  return DD_OK;
}

// --- Surface ---

Surface::Surface(DirectDraw& owner, uint32_t caps, int32_t width, int32_t height, const PixelFormat& format)
    : owner_(owner),
      caps_(caps),
      width_(width),
      height_(height),
      format_(format),
      pitch_(RowPitch(width, BytesPerPixel(format))) {
  // This reference keeps the DirectDraw object, and with it the way to the screen, alive for as
  // long as the surface; the destructor gives it back.
  owner_.AddRef();
}

Surface::~Surface() {
  if (backBuffer_) backBuffer_->Release();
  if (clipper_) clipper_->Release();
  owner_.Release();
}

bool Surface::IsWindowPrimary() const {
  // Missing pixels are the mark of the window's primary surface: CreateSurface sizes the buffer of
  // every other surface. Anything that empties pixels_ on a full-screen primary would turn it into
  // a window one.
  return (caps_ & DDSCAPS_PRIMARYSURFACE) && pixels_.empty();
}

HRESULT Surface::Lock(void** pixels, int32_t* pitch, uint32_t) {
  if (!pixels || !pitch || IsWindowPrimary()) return DDERR_INVALIDPARAMS;
  if (locked_) return DDERR_SURFACEBUSY;
  // While this is set, Blt and Flip refuse the surface. The pointer handed out is good for this
  // lock only, since a later Flip moves the buffer to the other surface of the chain.
  locked_ = true;
  *pixels = pixels_.data();
  *pitch = pitch_;
  return DD_OK;
}

HRESULT Surface::Unlock() {
  if (!locked_) return DDERR_INVALIDPARAMS;
  // Unlocking presents nothing; a primary surface is shown by Blt or Flip.
  locked_ = false;
  return DD_OK;
}

HRESULT Surface::Open(ScreenPicture* picture) {
  // For the window's primary surface this locks the window's picture, so each successful Open of
  // it needs a Close. A lost picture is reported until RestoreAllSurfaces succeeds.
  if (IsWindowPrimary()) return owner_.screen_.LockWindow(picture) ? DD_OK : DDERR_SURFACELOST;
  *picture = {pixels_.data(), pitch_, width_, height_, format_};
  return DD_OK;
}

HRESULT Surface::Close() {
  if (IsWindowPrimary()) return owner_.screen_.UnlockWindow() ? DD_OK : DDERR_SURFACELOST;
  // A primary surface without a flipping chain shows whatever is drawn into it.
  if ((caps_ & DDSCAPS_PRIMARYSURFACE) && !backBuffer_) return ShowFront();
  return DD_OK;
}

HRESULT Surface::ShowFront() {
  // The screen gets a view of this surface's pixels at the mode's size, not a copy.
  const ScreenPicture front = {pixels_.data(), pitch_, width_, height_, format_};
  return owner_.screen_.ShowFullscreen(front) ? DD_OK : DDERR_SURFACELOST;
}

HRESULT Surface::Blt(const WindowRect* destRect, Surface* source, const WindowRect* sourceRect,
                     uint32_t flags, uint32_t fillColour) {
  const bool fill = flags & DDBLT_COLORFILL;
  const int32_t bytesPerPixel = BytesPerPixel(format_);
  // All checks that need no picture come before Open, so their early returns leave no window
  // locked.
  if (bytesPerPixel == 0) return DDERR_INVALIDPIXELFORMAT;
  if (locked_) return DDERR_SURFACEBUSY;
  WindowRect fromRect = {};
  if (!fill) {
    if (!source || source->IsWindowPrimary()) return DDERR_INVALIDPARAMS;
    if (source->locked_) return DDERR_SURFACEBUSY;
    if (!SameColourLayout(format_, source->format_)) return DDERR_INVALIDPIXELFORMAT;
    fromRect = sourceRect ? *sourceRect : WindowRect{0, 0, source->width_, source->height_};
  }

  ScreenPicture to;
  if (HRESULT opened = Open(&to); Failed(opened)) return opened;
  // The window's primary surface is addressed in screen coordinates: its picture lies at the client
  // area's place on the screen.
  WindowRect origin = {};
  // The origin stays at 0, 0 without a clipper window, and rectangles then count from the client
  // area's own corner.
  if (IsWindowPrimary() && clipper_ && clipper_->window) origin = clipper_->window->ClientToScreen({});
  const WindowRect toBounds = Offset({0, 0, to.width, to.height}, origin.left, origin.top);
  const WindowRect toRect = destRect ? *destRect : toBounds;
  if (fill) {
    // With a 640 x 480 client area at screen position 100, 50, a fill of columns 90 to 110 is cut
    // to 100 to 110 and then moved to picture columns 0 to 10.
    const WindowRect filled = Offset(Intersect(toRect, toBounds), -origin.left, -origin.top);
    if (!IsEmpty(filled)) Fill(to, filled, fillColour, bytesPerPixel);
    return Close();
  }
  // The sizes are compared before any clipping, so a rectangle hanging over an edge is still
  // accepted.
  if (toRect.Width() != fromRect.Width() || toRect.Height() != fromRect.Height()) {
    // The destination is already open here, and the window's picture must be given back before the
    // error is returned.
    Close();
    return DDERR_INVALIDRECT;
  }
  ScreenPicture from;
  // The result needs no check and no Close follows: the source is never the window's primary, so
  // Open merely describes its own pixels.
  source->Open(&from);
  // Both rectangles cut to their surfaces, in the destination's coordinates, then taken back.
  const int32_t dx = toRect.left - fromRect.left, dy = toRect.top - fromRect.top;
  const WindowRect fromBounds = {0, 0, from.width, from.height};
  // Cutting in one coordinate system trims both sides alike. Source columns -10 to 40 sent to 200
  // to 250 give dx = 210; the source is cut to 0 to 40, which is 210 to 250 in the destination, so
  // the first ten columns are dropped from both.
  const WindowRect copied =
      Intersect(Intersect(toRect, toBounds), Offset(Intersect(fromRect, fromBounds), dx, dy));
  if (!IsEmpty(copied))
    Copy(to, Offset(copied, -origin.left, -origin.top), from, Offset(copied, -dx, -dy), bytesPerPixel);
  return Close();
}

HRESULT Surface::Flip(Surface*, uint32_t) {
  if (!backBuffer_) return DDERR_NOTFLIPPABLE;
  if (locked_ || backBuffer_->locked_) return DDERR_SURFACEBUSY;
  // Only the buffers change hands, so a pointer from GetAttachedSurface still names the back
  // buffer afterwards. Both surfaces share size, format and pitch, which makes the swap valid. It
  // comes before showing, so the buffers stay exchanged even if the screen reports a loss.
  std::swap(pixels_, backBuffer_->pixels_);
  return ShowFront();
}

HRESULT Surface::GetPixelFormat(PixelFormat* format) {
  if (!format) return DDERR_INVALIDPARAMS;
  *format = format_;
  return DD_OK;
}

HRESULT Surface::GetAttachedSurface(uint32_t caps, Surface** surface) {
  if (!surface) return DDERR_INVALIDPARAMS;
  if (!(caps & DDSCAPS_BACKBUFFER) || !backBuffer_) return DDERR_NOTFOUND;
  // The caller receives its own reference and must release it; the primary surface keeps the one
  // it holds.
  backBuffer_->AddRef();
  *surface = backBuffer_;
  return DD_OK;
}

HRESULT Surface::SetClipper(Clipper* clipper) {
  // The new clipper is referenced before the old one is released, so setting the same clipper
  // again cannot free it. Null just detaches.
  if (clipper) clipper->AddRef();
  if (clipper_) clipper_->Release();
  clipper_ = clipper;
  return DD_OK;
}

// --- DirectDraw ---

DirectDraw::~DirectDraw() {
  if (exclusive_) screen_.LeaveFullscreen();
}

HRESULT DirectDraw::SetCooperativeLevel(WindowHost* window, uint32_t flags) {
  const bool exclusive = flags & DDSCL_EXCLUSIVE;
  // The exclusive and full-screen flags must come together or not at all.
  if (exclusive != static_cast<bool>(flags & DDSCL_FULLSCREEN)) return DDERR_INVALIDPARAMS;
  if (!exclusive) {
    if (exclusive_) screen_.LeaveFullscreen();
    exclusive_ = modeSet_ = false;
    return DD_OK;
  }
  if (!window) return DDERR_INVALIDPARAMS;
  // Asking again while already exclusive does not re-enter full screen and keeps the display mode.
  if (!exclusive_ && !screen_.EnterFullscreen()) return DDERR_GENERIC;
  exclusive_ = true;
  return DD_OK;
}

HRESULT DirectDraw::SetDisplayMode(int32_t width, int32_t height, int32_t depth, int32_t, uint32_t) {
  if (!exclusive_) return DDERR_NOEXCLUSIVEMODE;
  if (width <= 0 || height <= 0) return DDERR_INVALIDPARAMS;
  PixelFormat format;
  // The format goes into a local first, so a refused depth leaves the earlier mode in force.
  if (!screen_.ModeFormat(depth, &format) || BytesPerPixel(format) == 0) return DDERR_UNSUPPORTED;
  mode_ = {width, height, depth};
  modeFormat_ = format;
  modeSet_ = true;
  return DD_OK;
}

HRESULT DirectDraw::CreateSurface(const SurfaceDesc& desc, Surface** surface) {
  if (!surface || !(desc.flags & DDSD_CAPS)) return DDERR_INVALIDPARAMS;
  *surface = nullptr;
  if (desc.caps & DDSCAPS_PRIMARYSURFACE) {
    if (!(desc.caps & DDSCAPS_FLIP)) {
      // Its size is given as 0 x 0 because each Open takes the current size from the screen, which
      // lets the window be resized.
      if (!exclusive_) {  // the window's client area
        *surface = new Surface(*this, desc.caps, 0, 0, screen_.WindowFormat());
        return DD_OK;
      }
    } else if (!exclusive_) {
      return DDERR_NOEXCLUSIVEMODE;
    } else if (!(desc.flags & DDSD_BACKBUFFERCOUNT) || desc.backBufferCount != 1) {
      return DDERR_INVALIDPARAMS;  // a chain of one back buffer is all the show flips
    }
    // A full-screen primary takes its size from the display mode, so SetDisplayMode has to come
    // first.
    if (!modeSet_) return DDERR_UNSUPPORTED;
  } else if ((desc.flags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT) || !IsSide(desc.width) ||
             !IsSide(desc.height)) {
    return DDERR_INVALIDPARAMS;
  }

  // Every surface left owns its pixels: a primary surface of a display mode, its back buffer, or an
  // off-screen surface in the format asked for (the display's when none is given).
  const bool primary = desc.caps & DDSCAPS_PRIMARYSURFACE;
  const int32_t width = primary ? mode_.width : static_cast<int32_t>(desc.width);
  const int32_t height = primary ? mode_.height : static_cast<int32_t>(desc.height);
  const PixelFormat format = (desc.flags & DDSD_PIXELFORMAT) && !primary ? desc.pixelFormat
                             : exclusive_                                ? modeFormat_
                                                                         : screen_.WindowFormat();
  const int32_t bytesPerPixel = BytesPerPixel(format);
  if (bytesPerPixel == 0) return DDERR_INVALIDPIXELFORMAT;
  const size_t bytes = static_cast<size_t>(RowPitch(width, bytesPerPixel)) * height;
  Surface* created = new Surface(*this, desc.caps, width, height, format);
  created->pixels_.resize(bytes);  // zero: a new surface is black
  if (desc.caps & DDSCAPS_FLIP) {
    // The back buffer lacks the primary flag, so Close shows nothing after a blit into it; its
    // picture waits for Flip.
    created->backBuffer_ = new Surface(*this, DDSCAPS_BACKBUFFER, width, height, format);
    created->backBuffer_->pixels_.resize(bytes);
  }
  *surface = created;
  return DD_OK;
}

HRESULT DirectDraw::CreateClipper(uint32_t, Clipper** clipper) {
  if (!clipper) return DDERR_INVALIDPARAMS;
  *clipper = new Clipper();
  return DD_OK;
}

HRESULT DirectDraw::RestoreAllSurfaces() {
  // Only the screen's pictures are taken anew; the surfaces' own pixels are in system memory and
  // are left as they are.
  return screen_.Restore() ? DD_OK : DDERR_GENERIC;
}

HRESULT DirectDrawCreateEx(DisplayScreen& screen, const Guid* driver, DirectDraw** directDraw) {
  if (!directDraw) return DDERR_INVALIDPARAMS;
  *directDraw = nullptr;
  // The display is chosen before the object exists, so a failure leaves the caller with null. The
  // object keeps a reference to the screen, which must outlive it.
  if (!screen.SelectDriver(driver)) return DDERR_NODIRECTDRAWHW;
  *directDraw = new DirectDraw(screen);
  return DD_OK;
}

}  // namespace ddraw2d
