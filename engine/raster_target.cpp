/*
 * Derives the layout scale from the render size and manages the fog depth buffer, whose extent is
 * taken from the current render size on each use; the size must therefore be set before allocation
 * and stay the same while the buffer exists.
 */
#include "engine/raster_target.h"

#include <algorithm>
#include <new>

void RasterTarget::SetRenderSize(int32_t width, int32_t height, int32_t depth) {
  renderWidth = width;
  renderHeight = height;
  renderDepth = depth;
  // A 1280 x 960 mode gives 2.0 on both axes.
  screenScaleX = static_cast<float>(width) / static_cast<float>(layoutWidth);
  screenScaleY = static_cast<float>(height) / static_cast<float>(layoutHeight);
}

bool RasterTarget::AllocateDepthBuffer() {
  if (depthBuffer) return true;
  depthBuffer = new (std::nothrow) int32_t[static_cast<size_t>(renderWidth) * renderHeight];
  if (!depthBuffer) return false;
  ResetDepthBuffer();
  return true;
}

void RasterTarget::FreeDepthBuffer() {
  delete[] depthBuffer;
  depthBuffer = nullptr;
}

void RasterTarget::ResetDepthBuffer() {
  std::fill_n(depthBuffer, static_cast<size_t>(renderWidth) * renderHeight, FOG_DEPTH_FAR);
}

RasterTarget RasterTarget::DepthAsPixels() const {
  RasterTarget depth = *this;
  depth.pixels = reinterpret_cast<uint32_t*>(depthBuffer);
  // Depth rows are packed without padding, so the frame's own pitch would address the wrong rows.
  depth.pitch = renderWidth;
  return depth;
}
