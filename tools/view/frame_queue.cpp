/*
 * Copies what the renderer has queued into plain vectors and works out the order in which it will
 * be drawn. Take clears the vectors before it fills them, so one FrameQueue can serve frame after
 * frame. Each polygon refers to its outline as a range in the shared points vector.
 */
#include "tools/view/frame_queue.h"

#include <algorithm>

#include "engine/renderer.h"

void FrameQueue::Take(const Renderer& renderer, float nearClip, uint32_t polygonPool, uint32_t vertexPool) {
  polygons.clear();
  points.clear();
  drawOrder.clear();
  const uint32_t count = renderer.polygonCount;
  polygons.resize(count);
  std::vector<uint32_t> keys(count);
  for (uint32_t i = 0; i < count; ++i) {
    const SortEntry& entry = renderer.sortBuffer[0][i];
    const ScreenPolygon& source = renderer.polygonPool[entry.polygon];
    QueuedPolygon& polygon = polygons[i];
    polygon.firstPoint = static_cast<uint32_t>(points.size());
    polygon.pointCount = source.vertexCount;
    for (uint32_t v = 0; v < source.vertexCount; ++v) {
      const ScreenVertex& vertex = source.vertices[v];
      points.push_back({vertex.x, vertex.y});
      polygon.nearCut |= vertex.z == nearClip;
    }
    keys[i] = entry.key;
    // Only the copy loses the offset; keys keeps the full value, which the sort below needs to put
    // draw-first polygons ahead.
    polygon.key = entry.key >= SORT_KEY_DRAW_FIRST ? entry.key - SORT_KEY_DRAW_FIRST : entry.key;
    polygon.mesh = source.owner != nullptr;
  }
  // The rasterizer's order: the largest full key first, among equal keys the one queued later.
  drawOrder.resize(count);
  // Starting from the reversed order, the stable sort leaves the later of two equal keys in front:
  // keys 5, 9, 5 start as 2, 1, 0 and end as 1, 2, 0.
  for (uint32_t i = 0; i < count; ++i) drawOrder[i] = count - 1 - i;
  std::stable_sort(drawOrder.begin(), drawOrder.end(),
                   [&](uint32_t a, uint32_t b) { return keys[a] > keys[b]; });
  const ScreenVertex* base = renderer.vertexPool;
  pools.polygons = count;
  pools.vertices = base && renderer.vertexCursor ? static_cast<uint32_t>(renderer.vertexCursor - base) : 0;
  pools.polygonPool = polygonPool;
  pools.vertexPool = vertexPool;
}
