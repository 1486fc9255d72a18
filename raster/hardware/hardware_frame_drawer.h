#pragma once
// The device as the renderer's frame drawer: the sorted queue drawn as triangle fans of pre-transformed
// vertices, opaque polygons first (their keys carry the offset), then a second, additive pass of the
// specular highlights; the depth buffer is cleared for the next frame. The device takes the whole frame
// at once: it is drawn, as far as the drawer is concerned, when Start returns.

#include "engine/frame_drawer.h"

class Direct3DDevice;

class HardwareFrameDrawer final : public FrameDrawer {
 public:
  // `device` is the hardware display's device, read at every frame: while there is none (the display is
  // down, or between a release and the next set-up) frames draw nothing.
  explicit HardwareFrameDrawer(Direct3DDevice* const& device) : device_(device) {}

  bool Start(Renderer& renderer) override;

 private:
  Direct3DDevice* const& device_;
};
