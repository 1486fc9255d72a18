#pragma once
// A copy of one frame's polygon queue, taken after the update and before the drawing empties it: the
// screen outline of every queued polygon, its sort key, whether the near plane cut it and whether a mesh
// committed it. The previewer's overlays and its pool figures are drawn from this copy, so they see the
// queue exactly as the rasterizer of either mode receives it.

#include <cstdint>
#include <vector>

struct Renderer;

struct QueuedPoint {
  float x, y;  // render-size pixels
};

struct QueuedPolygon {
  uint32_t firstPoint = 0, pointCount = 0;  // in FrameQueue::points
  uint32_t key = 0;                         // depth key without the draw-first offset; larger is farther
  bool nearCut = false;                     // a vertex lies on the near plane
  bool mesh = false;                        // committed by a mesh, not a flare, spark, sprite or backdrop
};

// The pools as the player sizes them for this scene, against what the frame queued.
struct PoolUse {
  uint32_t polygons = 0, vertices = 0;       // queued this frame
  uint32_t polygonPool = 0, vertexPool = 0;  // the player's sized parts, without the safety margins
  bool PolygonsOver() const { return polygons > polygonPool; }
  bool VerticesOver() const { return vertices > vertexPool; }
};

struct FrameQueue {
  // Copies the queue of `renderer` (its sort entries still in commit order); `nearClip` is the scene's
  // near-plane depth.
  void Take(const Renderer& renderer, float nearClip, uint32_t polygonPool, uint32_t vertexPool);

  std::vector<QueuedPolygon> polygons;  // in commit order
  std::vector<QueuedPoint> points;
  std::vector<uint32_t> drawOrder;  // indices into polygons, farthest first, as the rasterizer draws them
  PoolUse pools;
};
