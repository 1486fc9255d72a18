/*
 * Supplies the functions that texture and scene code call to reach the global `hardwareDisplay`.
 * An upload runs in two halves, CreateAndLock and then Unlock, with the caller writing the pixels
 * between them. The display is looked up at each call, so its current device and formats apply.
 */
#include "driver/hardware_hooks.h"

#include "display/hardware_display.h"
#include "engine/hardware_fog.h"
#include "images/tex_map.h"
#include "images/texture_upload.h"

namespace {
// Fills `texture` only on success, and then returns with the surface still locked and its
// reference handed over. If the lock fails, the surface is released here, as nobody else knows of
// it.
bool CreateAndLock(uint32_t width, uint32_t height, bool alpha, LockedTexture* texture) {
  HardwareDisplay& display = hardwareDisplay;
  if (!display.directDraw) return false;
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

// Static, because SetTextureUploader is given its address.
constexpr TextureUploader UPLOADER = {CreateAndLock, Unlock};
}  // namespace

bool SwitchOnHardwareFog(uint32_t fogColour) {
  Direct3DDevice* device = hardwareDisplay.device;
  // Checked before any render state is touched, so false means the device is as it was.
  if (!device || !hardwareDisplay.fogRange) return false;
  device->SetRenderState(D3DRENDERSTATE_FOGENABLE, 1);
  device->SetRenderState(D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_LINEAR);
  device->SetRenderState(D3DRENDERSTATE_FOGCOLOR, fogColour);
  return true;
}

void InstallHardwareHooks() {
  SetTextureUploader(&UPLOADER);
  // Hands back the reference that CreateAndLock passed on with the texture.
  SetTextureSurfaceRelease(ReleaseTexture);
  SetHardwareFogSwitch(SwitchOnHardwareFog);
}

// The texture release stays: TexMaps uploaded before the display went away (the default maps are freed
// after it at shut-down) still give their surfaces back, which keep their own hold on the GL context.
void RemoveHardwareHooks() {
  SetTextureUploader(nullptr);
  SetHardwareFogSwitch(nullptr);
}
