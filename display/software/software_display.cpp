/*
 * Keeps the software display's surfaces and carries each 32-bit frame from the rasterizer's memory
 * to the screen. Set-up makes the primary surface first, windowed or exclusive, because its pixel
 * format decides whether a conversion surface is needed. After that BeginSoftwareFrame and
 * PresentSoftwareFrame work as a pair: the first leaves the render surface locked with `pixels`
 * pointing into it, the second ends that lock and shows the result. A null `pixels` means there is
 * no frame to present, and presenting then does nothing.
 */
#include "display/software/software_display.h"

#include "display/software/ddraw2d.h"
#include "display/software/frame_conversion.h"

using namespace ddraw2d;

namespace {
constexpr int32_t FRAME_DEPTH = 32;  // the layout depth: what the rasterizer writes
constexpr PixelFormat FRAME_FORMAT = {DDPF_RGB, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};

// An off-screen surface in system memory of the render size.
SurfaceDesc SystemSurface(const DisplayMode& size, const PixelFormat& format) {
  return {.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT,
          .width = static_cast<uint32_t>(size.width),
          .height = static_cast<uint32_t>(size.height),
          .pixelFormat = format,
          .caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY};
}

// `pixels` and `pitch` go with the surfaces, since they describe a lock on the render surface
// being released. Set-up calls this too, so it also runs while the pointers are still null.
void ReleaseSurfaces(SoftwareDisplay& display) {
  ReleaseAndClear(display.conversionSurface);
  ReleaseAndClear(display.renderSurface);
  ReleaseAndClear(display.backBuffer);
  ReleaseAndClear(display.primarySurface);
  display.pixels = nullptr;
  display.pitch = 0;
}

bool CreateWindowedPrimary(SoftwareDisplay& display) {
  DirectDraw& directDraw = *display.directDraw;
  if (Failed(directDraw.SetCooperativeLevel(display.window, DDSCL_NORMAL))) return false;
  display.srcRect = display.window->ClientRectangle();
  // The same client area in screen coordinates, because the primary surface stands for the whole
  // screen.
  display.destRect = display.window->ClientToScreen(display.srcRect);
  if (Failed(directDraw.CreateSurface({.flags = DDSD_CAPS, .caps = DDSCAPS_PRIMARYSURFACE},
                                      &display.primarySurface)))
    return false;
  // The clipper keeps blits to the primary surface off other windows that overlap this one.
  Clipper* clipper = nullptr;
  if (Failed(directDraw.CreateClipper(0, &clipper))) return false;
  clipper->SetHWnd(0, display.window);
  display.primarySurface->SetClipper(clipper);
  clipper->Release();  // the primary surface holds it now
  return true;
}

bool CreateFullscreenPrimary(SoftwareDisplay& display) {
  DirectDraw& directDraw = *display.directDraw;
  const DisplayMode& mode = display.render;
  // Exclusive cooperation comes first, as DirectDraw grants a flipping chain only to an exclusive
  // owner. The mode is set before the chain is made, so that the primary surface takes the mode's
  // size and format.
  if (Failed(directDraw.SetCooperativeLevel(display.window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE)))
    return false;
  if (Failed(directDraw.SetDisplayMode(mode.width, mode.height, mode.depth, 0, 0))) return false;
  display.srcRect = display.destRect = {0, 0, mode.width, mode.height};
  const SurfaceDesc chain = {.flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT,
                             .backBufferCount = 1,
                             .caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX};
  if (Failed(directDraw.CreateSurface(chain, &display.primarySurface))) return false;
  // The back buffer was made along with the primary surface; this only fetches it.
  return !Failed(display.primarySurface->GetAttachedSurface(DDSCAPS_BACKBUFFER, &display.backBuffer));
}
}  // namespace

bool SetupSoftwareDisplay(SoftwareDisplay& display, bool windowed) {
  ReleaseSurfaces(display);
  delete[] display.spanBuffer;
  display.spanBuffer = nullptr;
  if (!display.directDraw || !display.window) return false;
  if (!(windowed ? CreateWindowedPrimary(display) : CreateFullscreenPrimary(display))) return false;

  PixelFormat displayFormat = {};
  display.primarySurface->GetPixelFormat(&displayFormat);
  display.displayDepth = static_cast<int32_t>(displayFormat.bitCount);
  // 0x7E0 is a six-bit green mask (bits 5 to 10), so 5-6-5 gives false and a mask of 0x3E0 gives
  // true. A 32-bit display gives true as well, but PresentSoftwareFrame does not read the flag at
  // that depth.
  display.is555 = displayFormat.bitCount == 0 || displayFormat.greenMask != 0x7E0;
  const DisplayMode& size = display.render;
  if (display.displayDepth != FRAME_DEPTH &&
      Failed(
          display.directDraw->CreateSurface(SystemSurface(size, displayFormat), &display.conversionSurface)))
    return false;
  if (Failed(display.directDraw->CreateSurface(SystemSurface(size, FRAME_FORMAT), &display.renderSurface)))
    return false;
  display.spanBuffer = new uint32_t[static_cast<size_t>(size.width)]();
  return true;
}

void ReleaseSoftwareDisplay(SoftwareDisplay& display) {
  if (display.directDraw) {
    display.directDraw->SetCooperativeLevel(display.window, DDSCL_NORMAL);
    ReleaseSurfaces(display);
  }
  delete[] display.spanBuffer;
  display.spanBuffer = nullptr;
}

void BeginSoftwareFrame(SoftwareDisplay& display, bool clear, uint32_t clearColour) {
  display.pixels = nullptr;
  display.pitch = 0;
  if (!display.renderSurface) return;
  // The fill has to precede the lock, since DirectDraw refuses to blit to a locked surface.
  if (clear) display.renderSurface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, clearColour);
  void* pixels = nullptr;
  int32_t pitch = 0;
  if (Failed(display.renderSurface->Lock(&pixels, &pitch, DDLOCK_WAIT))) return;
  display.pixels = static_cast<uint32_t*>(pixels);
  // The lock reports bytes while the rasterizer steps in 4-byte pixels: a pitch of 2560 becomes
  // 640.
  display.pitch = pitch / 4;
}

void PresentSoftwareFrame(SoftwareDisplay& display, bool windowed, bool showRunning) {
  if (!display.renderSurface || !display.pixels) return;
  if (display.displayDepth != FRAME_DEPTH) {
    void* converted = nullptr;
    int32_t convertedPitch = 0;
    if (!Failed(display.conversionSurface->Lock(&converted, &convertedPitch, DDLOCK_WAIT))) {
      ConvertFrame(display.pixels, display.pitch, display.render.width, display.render.height,
                   static_cast<uint8_t*>(converted), convertedPitch, display.displayDepth, display.is555);
      display.conversionSurface->Unlock();
    }
  }
  // Unlocked ahead of the `showRunning` test, so that a frame finished after the show stopped
  // leaves no lock behind.
  display.renderSurface->Unlock();
  display.pixels = nullptr;
  if (!showRunning) return;

  Surface* source = display.displayDepth == FRAME_DEPTH ? display.renderSurface : display.conversionSurface;
  HRESULT result;
  if (windowed) {
    result = display.primarySurface->Blt(&display.destRect, source, &display.srcRect, 0, 0);
  } else {
    if (!display.backBuffer) return;
    display.backBuffer->Blt(nullptr, source, nullptr, 0, 0);
    result = display.primarySurface->Flip(nullptr, DDFLIP_WAIT);
  }
  if (result == DDERR_SURFACELOST) display.directDraw->RestoreAllSurfaces();
}
