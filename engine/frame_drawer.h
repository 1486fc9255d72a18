#pragma once
// How a frame's queue becomes pixels. The Renderer draws through this seam because both ways lie above
// the engine: the software fillers into the RasterTarget (raster/) and the device (raster/hardware/).
// Whoever sets up the frame target sets the drawer that goes with it.

struct Renderer;

struct FrameDrawer {
  virtual ~FrameDrawer() = default;
  // Sorts the renderer's queue and draws it, or starts to: true while a part of it is still being drawn
  // on other threads. From then on the draw reads nothing that the next frame's update writes: it keeps
  // what it needs of the scene and the target, and the Renderer gives the producers its other queue.
  virtual bool Start(Renderer& renderer) = 0;
  // Draws what the started frame still lacks and returns once it is complete. Only after a Start that
  // returned true.
  virtual void Finish() {}
};
