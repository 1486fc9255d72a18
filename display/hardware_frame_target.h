#pragma once
// The hardware path's frame bracket: the frame begins with the device clearing the render surface to the
// clear colour, and ends shown: blitted into the window's client area (windowed) or flipped (full screen).
// A lost surface is restored and the next frame draws normally. Offline, the finished frame is read back
// from the render surface.

#include <cstdint>

// The engine's frame bracket seam, an interface alone (no engine code is linked): the hardware display's
// bracket implements it here, beside the display it presents, as the frame target of the renderer.
#include "engine/frame_target.h"

struct HardwareDisplay;

class HardwareFrameTarget final : public FrameTarget {
 public:
  explicit HardwareFrameTarget(HardwareDisplay& display) : display_(display) {}

  void BeginFrame(bool clear, uint32_t clearColour, RasterTarget& target) override;
  void Present() override;

  // Copies the render surface's pixels (0x00RRGGBB, rows `pitch` pixels apart) into `pixels`; false
  // when there is no render surface.
  bool ReadFrame(uint32_t* pixels, int32_t pitch) const;

 private:
  HardwareDisplay& display_;
};
