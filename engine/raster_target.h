#pragma once
// The software render target: the locked frame the fillers draw into, the fog depth buffer, the scratch
// row of the general filler, and the sizes that map the fixed 640 x 480 layout onto the chosen mode.
// The driver owns the one instance; the display side fills in pixels and pitch every frame.

#include <cstdint>

constexpr int32_t FOG_DEPTH_FAR = 0x7FFFFFFF;  // a pixel no polygon covered this frame

struct RasterTarget {
  uint32_t* pixels = nullptr;      // first pixel of the locked frame, 0x00RRGGBB
  int32_t* depthBuffer = nullptr;  // renderWidth x renderHeight fog depths, row pitch renderWidth
  uint32_t* spanBuffer = nullptr;  // one row of renderWidth pixels, indexed by screen x
  int32_t renderWidth = 0, renderHeight = 0;
  int32_t pitch = 0;  // distance between rows of pixels, in pixels
  int32_t layoutWidth = 640, layoutHeight = 480, layoutDepth = 32;
  float screenScaleX = 0.0f, screenScaleY = 0.0f;  // render size / layout size
  int32_t renderDepth = 0;                         // bits per pixel of the display mode
  // The rows bandTop .. bandEnd - 1 that drawing through this target may touch: one thread's share of
  // a frame drawn in bands. The whole frame unless a band is set.
  int32_t bandTop = 0, bandEnd = INT32_MAX;

  // Takes the render size and derives the layout scale factors from it.
  void SetRenderSize(int32_t width, int32_t height, int32_t depth);

  // The fog depth buffer of a scene that asks for one, filled with FOG_DEPTH_FAR. False when it cannot
  // be allocated; an existing buffer is kept as it is.
  bool AllocateDepthBuffer();
  void FreeDepthBuffer();
  // Every depth back to FOG_DEPTH_FAR, ready for the next fogged frame.
  void ResetDepthBuffer();

  // The same target with the depth buffer standing in for the frame, so that a filler can write depth
  // values as if they were pixels.
  RasterTarget DepthAsPixels() const;
};
