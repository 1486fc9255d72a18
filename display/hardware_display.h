#pragma once
// The hardware path's display objects and their set-up: the primary surface (a window's, or a full-screen
// flipping chain), the 3D render surface with its z-buffer, the Direct3D device with its fixed states, and
// the chosen z-buffer and texture formats. The driver creates the DirectDraw object and hands it in with
// the window and the render size; every object the set-up makes is released by ReleaseHardwareDisplay,
// also after a failed set-up.

#include <cstdint>

#include "display/device/direct3d.h"
#include "display/device/direct3d_device.h"
#include "display/device/direct_draw.h"
#include "display/device/surface.h"
#include "display/display_config.h"
#include "display/pixel_format.h"
#include "platform/window_host.h"

// Ranks start here; a candidate replaces the choice only with a strictly greater rank.
constexpr int8_t RANK_NONE = -127;
// What a format that is no candidate ranks as: never chosen.
constexpr int8_t RANK_IGNORED = -128;

struct HardwareDisplay {
  // Given by the driver before the set-up.
  DirectDraw* directDraw = nullptr;
  WindowHost* window = nullptr;  // none: an offscreen frame of the render size
  bool windowed = false;
  int32_t renderWidth = 0, renderHeight = 0, renderDepth = 0;
  bool force16BitTextures = false;  // 32-bit texture formats rank below every 16-bit one

  // Made by SetupHardwareDisplay.
  Direct3D* direct3D = nullptr;
  Direct3DDevice* device = nullptr;
  DirectDrawSurface* primarySurface = nullptr;
  DirectDrawSurface* renderSurface = nullptr;  // full screen: the chain's back buffer
  DirectDrawSurface* zBufferSurface = nullptr;
  WindowRect srcRect, destRect;  // windowed presentation: the client area, and where it is on the screen
  bool fogRange = false;         // the chosen device can fog
  PixelFormat zBufferFormat = {};
  int8_t zBufferRank = RANK_NONE;
  PixelFormat textureFormat = {};
  int8_t textureRank = RANK_NONE;
  PixelFormat alphaTextureFormat = {};
  int8_t alphaTextureRank = RANK_NONE;
};

// Builds the hardware path for display.windowed on `device` (none: the DirectDraw object's own). False
// after a failing step, whose description is then in errorText.
bool SetupHardwareDisplay(HardwareDisplay& display, const DeviceEntry* device,
                          char (&errorText)[DISPLAY_TEXT_SIZE]);
// Back to normal cooperation; releases device, z-buffer, render surface, primary surface and Direct3D.
// The DirectDraw object stays.
void ReleaseHardwareDisplay(HardwareDisplay& display);
// The windowed/full-screen switch's set-up: SetupHardwareDisplay, then the textures are filled again.
bool RestartHardwareDisplay(HardwareDisplay& display, const DeviceEntry* device,
                            char (&errorText)[DISPLAY_TEXT_SIZE]);
// Fog off once the scene that wanted it has played.
void SwitchOffHardwareFog(HardwareDisplay& display);

// The preference ranks of the format choice; RANK_IGNORED for formats that are no candidate.
int8_t ZBufferRank(const PixelFormat& format);
int8_t TextureRank(const PixelFormat& format, bool force16BitTextures);
