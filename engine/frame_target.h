#pragma once
// Where a frame begins and ends. The Renderer brackets every frame through this seam because the
// presentation side (the display device, an offscreen buffer) lies above the engine: BeginFrame clears
// the target to the clear colour when asked and, for software frames, locks it and hands its pixels and
// pitch to the RasterTarget; Present shows the finished frame.

#include <cstdint>

struct RasterTarget;

struct FrameTarget {
  virtual ~FrameTarget() = default;
  virtual void BeginFrame(bool clear, uint32_t clearColour, RasterTarget& target) = 0;
  virtual void Present() = 0;
};
