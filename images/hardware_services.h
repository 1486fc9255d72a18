#pragma once
// What the layers below the hardware display ask of it: managed textures for TexMap::Upload, their
// release, and the device's fog for a scene that wants it. The display lies above the images and the
// engine, so it fills this table for itself (driver/hardware_services.h) and the render context carries
// it while the hardware mode has a display; none: nothing uploads and hardware fog stays off.

#include <cstdint>

struct DirectDrawSurface;
struct LockedTexture;  // images/texture_upload.h

struct HardwareServices {
  void* display = nullptr;  // handed back to createAndLock and switchOnFog
  // A locked managed texture of width x height in the texture format with or without alpha; false when
  // the device makes none.
  bool (*createAndLock)(void* display, uint32_t width, uint32_t height, bool alpha,
                        LockedTexture* texture) = nullptr;
  void (*unlock)(const LockedTexture& texture) = nullptr;
  // Kept by each uploaded TexMap, so a map freed after the display went still gives its surface back.
  void (*releaseTexture)(DirectDrawSurface* surface) = nullptr;
  // Range-based linear fog of fogColour (0x00RRGGBB) on the device; false when it cannot do range fog:
  // the scene then plays without fog.
  bool (*switchOnFog)(void* display, uint32_t fogColour) = nullptr;
};
