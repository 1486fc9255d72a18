#pragma once
// The software path's display: a primary surface (the window's client area, or a flipping chain in the
// display mode when full screen), a 32-bit system-memory render surface that the rasterizer writes
// through a lock, a conversion surface in the display's format when the display is not 32 bits deep, and
// the general filler's span buffer. Frames are colour-filled and locked at their start, converted,
// unlocked and shown at their end.
//
// The driver creates `directDraw` (ddraw2d::DirectDrawCreateEx) and releases it; it also sets the window
// and the render size before the first set-up.

#include <cstdint>

#include "display/display_config.h"
#include "platform/window_host.h"

namespace ddraw2d {
struct DirectDraw;
struct Surface;
}  // namespace ddraw2d

struct SoftwareDisplay {
  ddraw2d::DirectDraw* directDraw = nullptr;
  WindowHost* window = nullptr;
  DisplayMode render = {};  // renderWidth, renderHeight, renderDepth

  ddraw2d::Surface* primarySurface = nullptr;
  ddraw2d::Surface* renderSurface = nullptr;
  ddraw2d::Surface* backBuffer = nullptr;  // full screen: the back buffer of the flipping chain
  ddraw2d::Surface* conversionSurface = nullptr;
  WindowRect srcRect, destRect;    // windowed: the client area, and it on the screen; else the render size
  int32_t displayDepth = 0;        // bits per pixel of the primary surface
  bool is555 = false;              // a 16-bit display taken as 5-5-5 (also when it names no green mask)
  uint32_t* spanBuffer = nullptr;  // render.width pixels

  // The render surface as locked by BeginSoftwareFrame: first pixel and row pitch in pixels.
  uint32_t* pixels = nullptr;
  int32_t pitch = 0;
};

// Builds the path for `windowed`. False when a step fails; what was made by then stays for
// ReleaseSoftwareDisplay. Leftovers of an earlier set-up are released first.
bool SetupSoftwareDisplay(SoftwareDisplay& display, bool windowed);
// Back to normal cooperation; every surface released, the span buffer freed. The DirectDraw object stays.
void ReleaseSoftwareDisplay(SoftwareDisplay& display);

// Fills the render surface with `clearColour` when `clear`, then locks it into `pixels` and `pitch`
// (none when the display holds no render surface).
void BeginSoftwareFrame(SoftwareDisplay& display, bool clear, uint32_t clearColour);
// Converts the frame for the display, unlocks it and, while `showRunning`, shows it: blitted into the
// window's client area, or flipped full screen. A lost surface is restored for the next frame.
void PresentSoftwareFrame(SoftwareDisplay& display, bool windowed, bool showRunning);
