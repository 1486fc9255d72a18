/*
 * Clears, shows and reads back frames on the surfaces that HardwareDisplay holds. The pointers are
 * looked up on each call, so a display set up again between frames is picked up without telling
 * this class.
 */
#include "display/hardware_frame_target.h"

#include <cstring>

#include "display/hardware_display.h"

void HardwareFrameTarget::BeginFrame(bool clear, uint32_t clearColour, RasterTarget&) {
  // The z-buffer was cleared at the end of the frame before.
  if (clear && display_.device) display_.device->Clear(0, nullptr, D3DCLEAR_TARGET, clearColour, 0.0f, 0);
}

void HardwareFrameTarget::Present() {
  if (!display_.primarySurface || !display_.renderSurface) return;
  const HRESULT result = display_.windowed
                             ? display_.primarySurface->Blt(&display_.destRect, display_.renderSurface,
                                                            &display_.srcRect, DDBLT_WAIT, nullptr)
                             : display_.primarySurface->Flip(nullptr, DDFLIP_WAIT);
  // Restoring brings back the surfaces' memory, not their contents, so this frame is lost.
  if (result == DDERR_SURFACELOST && display_.directDraw) display_.directDraw->RestoreAllSurfaces();
}

bool HardwareFrameTarget::ReadFrame(uint32_t* pixels, int32_t pitch) const {
  DirectDrawSurface* surface = display_.renderSurface;
  SurfaceDesc desc;
  if (!surface || Failed(surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY))) return false;
  for (uint32_t y = 0; y < desc.height; ++y) {
    // desc.pitch counts bytes but `pitch` counts pixels: with a pitch of 640, pixel 3 of row 2
    // goes to index 1283. The surface must have 32-bit pixels, whose top byte is masked off.
    const auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(desc.surface) + y * desc.pitch);
    for (uint32_t x = 0; x < desc.width; ++x) pixels[size_t(y) * pitch + x] = row[x] & 0xFFFFFF;
  }
  surface->Unlock(nullptr);
  return true;
}
