/*
 * Measures how heavily a drawn frame loads the renderer's pools and reports the frames that go too
 * far. MeasureQueue reads the polygon queue as it stands, so it has to run while the frame's
 * polygons are still in it. FrameLoadReport sets the collected loads against the pool sizes and
 * prints those that overflow, or whose near-plane cuts cover too much of the picture.
 */
#include "tools/frame_load.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/raster_target.h"
#include "engine/renderer.h"

namespace {
double Area(const ScreenVertex* v, uint32_t count) {
  double twice = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const ScreenVertex& a = v[i];
    const ScreenVertex& b = v[i + 1 == count ? 0 : i + 1];
    // The shoelace sum, closed by the edge from the last vertex to the first. A square of side 2
    // adds up to 8, halved to 4; the sign depends on the winding and is dropped.
    twice += double(a.x) * b.y - double(b.x) * a.y;
  }
  return std::fabs(twice) / 2;
}

}  // namespace

FrameLoad MeasureQueue(const Renderer& renderer, float frame) {
  FrameLoad load;
  load.frame = frame;
  load.polygons = renderer.polygonCount;
  load.vertices = static_cast<uint32_t>(renderer.vertexCursor - renderer.vertexPool);
  const RasterTarget& target = *renderer.rasterTarget;
  const double frameArea = double(target.renderWidth) * target.renderHeight;
  // The share is that of the largest single cut polygon, not their sum, and parts outside the
  // frame are not clipped off here.
  for (const ScreenPolygon* p = renderer.polygonPool; p < renderer.polygonCursor; ++p)
    if (p->nearCut)
      load.nearCutShare = std::max(load.nearCutShare, Area(p->vertices, p->vertexCount) / frameArea);
  return load;
}

FrameLoadReport::FrameLoadReport(const Renderer& renderer)
    : polygonPool(renderer.PolygonPoolSize(POOL_DIVISOR)),
      vertexPool(renderer.VertexPoolSize(POOL_DIVISOR)) {}

bool FrameLoadReport::Overflows(const FrameLoad& load) const {
  // A polygon is dropped when its staged vertices and their clip growth no longer fit.
  return load.polygons > polygonPool || load.vertices + CLIP_GROWTH > vertexPool;
}

bool FrameLoadReport::PrintOverflows(const std::string& name) const {
  size_t count = 0;
  uint32_t polygons = 0, vertices = 0;
  for (const FrameLoad& load : frames) {
    if (!Overflows(load)) continue;
    ++count;
    // The two maxima are independent and may come from different frames.
    polygons = std::max(polygons, load.polygons);
    vertices = std::max(vertices, load.vertices);
    std::printf("%s: frame %g overflows the pools: %u polygons of %u, %u vertices of %u\n", name.c_str(),
                load.frame, load.polygons, polygonPool, load.vertices, vertexPool);
  }
  if (count)
    std::printf("%s: %zu of %zu frames overflow the pools (at most %u polygons of %u, %u vertices of %u)\n",
                name.c_str(), count, frames.size(), polygons, polygonPool, vertices, vertexPool);
  return count != 0;
}

size_t FrameLoadReport::PrintNearCuts(const std::string& name, double share) const {
  size_t count = 0;
  for (const FrameLoad& load : frames) {
    // A share equal to the limit is not reported; a limit of 0.25 lists cuts above 25%.
    if (!(load.nearCutShare > share)) continue;
    ++count;
    std::printf("%s: frame %g: a polygon cut by the near plane covers %.0f%% of the frame\n", name.c_str(),
                load.frame, 100 * load.nearCutShare);
  }
  return count;
}
