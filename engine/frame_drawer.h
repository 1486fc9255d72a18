#pragma once
// How a frame's queue becomes pixels. The Renderer draws through this seam because both ways lie above
// the engine: the software fillers into the RasterTarget (raster/) and the device (raster/hardware/).
// Whoever sets up the frame target sets the drawer that goes with it.

struct Renderer;

struct FrameDrawer {
  virtual ~FrameDrawer() = default;
  // Sorts the renderer's queue and draws it; the Renderer empties the queue afterwards.
  virtual void Draw(Renderer& renderer) = 0;
};
