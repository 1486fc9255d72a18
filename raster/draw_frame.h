#pragma once
// The software rasterizer as the renderer's frame drawer: the queue sorted and drawn far to near by the
// fillers into the RasterTarget, in bands when the renderer has them, with the scene's fog when it wants
// fog and has a depth buffer.

#include "engine/frame_drawer.h"

struct SoftwareFrameDrawer final : FrameDrawer {
  void Draw(Renderer& renderer) override;
};
