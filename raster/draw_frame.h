#pragma once
// The software rasterizer as the renderer's frame drawer: the queue sorted and drawn far to near by the
// fillers into the RasterTarget, in bands when the renderer has them, with the scene's fog when it wants
// fog and has a depth buffer. Drawn in bands on several threads, a frame is started and finished apart.

#include <cstdint>

#include "engine/frame_drawer.h"
#include "engine/raster_target.h"
#include "raster/fog.h"

struct PolygonExtent;
struct ScreenPolygon;
struct SortEntry;
class RasterBands;

// What a started frame is drawn from. The queue's arrays are the set the renderer handed the draw; the
// rest is copied, since the next frame's update changes it in the renderer and the scene meanwhile.
struct SoftwareFrame {
  const SortEntry* sorted = nullptr;  // ascending keys
  uint32_t count = 0;
  const ScreenPolygon* polygons = nullptr;
  const PolygonExtent* extents = nullptr;
  SortEntry* spare = nullptr;  // the other sort buffer of the set, free once the queue is sorted
  RasterTarget target;
  RasterBands* bands = nullptr;
  uint32_t clearColour = 0;
  bool clear = false, fogged = false;
  FogSetting fog;
  // With fog: the additive polygons still in sight once every band is drawn, in drawing order.
  const SortEntry* additiveFirst = nullptr;
  const SortEntry* additiveEnd = nullptr;
};

struct SoftwareFrameDrawer final : FrameDrawer {
  bool Start(Renderer& renderer) override;
  void Finish() override;

 private:
  // The additive light left for after the fog.
  void DrawAdditive();

  SoftwareFrame frame_;
};
