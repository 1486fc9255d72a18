/*
 * Offers texture uploads, texture release and fog as a table of functions bound to one given
 * HardwareDisplay. HardwareServicesFor stores the display's address as an untyped pointer, and the
 * upload and fog functions turn it back through DisplayOf. Unlock and ReleaseTexture need only the
 * surface.
 */
#include "driver/hardware_services.h"

#include "display/hardware_display.h"
#include "images/texture_upload.h"

namespace {
// Valid only for a pointer that began as a HardwareDisplay, as the one stored by
// HardwareServicesFor does; the cast checks nothing.
HardwareDisplay& DisplayOf(void* display) {
  return *static_cast<HardwareDisplay*>(display);
}

bool CreateAndLock(void* to, uint32_t width, uint32_t height, bool alpha, LockedTexture* texture) {
  HardwareDisplay& display = DisplayOf(to);
  if (!display.directDraw || !display.device) return false;
  const PixelFormat& format = alpha ? display.alphaTextureFormat : display.textureFormat;
  SurfaceDesc desc;
  desc.flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT | DDSD_TEXTURESTAGE;
  desc.caps = DDSCAPS_TEXTURE;
  desc.caps2 = DDSCAPS2_TEXTUREMANAGE;
  desc.textureStage = 0;
  desc.width = width;
  desc.height = height;
  desc.pixelFormat = format;
  DirectDrawSurface* surface = nullptr;
  if (Failed(display.directDraw->CreateSurface(desc, &surface))) return false;
  SurfaceDesc locked;
  // A surface that cannot be locked is released at once; otherwise its reference leaves with
  // `texture`, still locked until Unlock.
  if (Failed(surface->Lock(nullptr, &locked, DDLOCK_WAIT))) {
    surface->Release();
    return false;
  }
  texture->surface = surface;
  texture->bits = static_cast<uint8_t*>(locked.surface);
  texture->pitch = locked.pitch;
  texture->format = {format.bitCount, format.redMask, format.greenMask, format.blueMask, format.alphaMask};
  return true;
}

void Unlock(const LockedTexture& texture) {
  texture.surface->Unlock(nullptr);
}

void ReleaseTexture(DirectDrawSurface* surface) {
  surface->Release();
}

bool SwitchOnFog(void* display, uint32_t fogColour) {
  return SwitchOnHardwareFog(DisplayOf(display), fogColour);
}
}  // namespace

// The table holds the address of `display`, which must therefore outlive it.
HardwareServices HardwareServicesFor(HardwareDisplay& display) {
  return {&display, CreateAndLock, Unlock, ReleaseTexture, SwitchOnFog};
}

bool SwitchOnHardwareFog(HardwareDisplay& display, uint32_t fogColour) {
  Direct3DDevice* device = display.device;
  // Without a device or range fog, returns false before changing any state.
  if (!device || !display.fogRange) return false;
  device->SetRenderState(D3DRENDERSTATE_FOGENABLE, 1);
  device->SetRenderState(D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_LINEAR);
  device->SetRenderState(D3DRENDERSTATE_FOGCOLOR, fogColour);
  return true;
}
