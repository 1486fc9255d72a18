// The software frame drawer: the sorted queue drawn far to near in bands, each band fogged as soon as it
// is drawn, then the additive light left for after the fog.

#include "raster/draw_frame.h"

#include <algorithm>

#include "content/entity.h"  // a polygon's owner says whether the fog spares it
#include "engine/raster_target.h"
#include "engine/renderer.h"
#include "raster/filler_choice.h"
#include "raster/fillers.h"
#include "raster/fixed_point.h"
#include "raster/fog.h"
#include "raster/raster_bands.h"
#include "raster/span_kernels.h"

namespace {

void ClearRows(const RasterTarget& band, uint32_t colour) {
  const int32_t first = std::max(band.bandTop, 0), end = std::min(band.bandEnd, band.renderHeight);
  const SpanKernels& kernels = Kernels();
  for (int32_t y = first; y < end; ++y)
    kernels.fill(band.pixels + static_cast<ptrdiff_t>(y) * band.pitch, static_cast<size_t>(band.renderWidth),
                 colour);
}

// Whether a polygon of this extent covers any row of the band (the rows its edge walk would draw).
bool ReachesBand(const PolygonExtent& extent, const RasterTarget& band) {
  return CeilToInt(extent.top) < band.bandEnd && CeilToInt(extent.bottom) > band.bandTop;
}

// Whether an additive polygon left for after the fog is still in sight: the surface the frame shows at
// its centre lies no nearer than it. Sparks and flares are small and face the eye, so one pixel decides.
bool InSightAfterFog(const ScreenPolygon& polygon, const RasterTarget& frame) {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  for (uint32_t i = 0; i < polygon.vertexCount; ++i)
    x += polygon.vertices[i].x, y += polygon.vertices[i].y, z += polygon.vertices[i].z;
  const float n = static_cast<float>(polygon.vertexCount);
  const int32_t px = std::clamp(static_cast<int32_t>(x / n), 0, frame.renderWidth - 1);
  const int32_t py = std::clamp(static_cast<int32_t>(y / n), 0, frame.renderHeight - 1);
  return static_cast<float>(frame.depthBuffer[static_cast<ptrdiff_t>(py) * frame.renderWidth + px]) >= z / n;
}

void DrawBand(void* context, const RasterTarget& band) {
  const SoftwareFrame& frame = *static_cast<const SoftwareFrame*>(context);
  if (frame.clear) ClearRows(band, frame.clearColour);
  // A fogged frame starts from far depths everywhere. Resetting them here rather than after the fog of
  // the frame before leaves the band's depths in the cache for its draws and its fog.
  if (frame.fogged) ResetFogDepth(band);
  const RasterTarget depthTarget = band.DepthAsPixels();
  const bool wholeFrame = band.bandTop <= 0 && band.bandEnd >= band.renderHeight;
  // The largest key first; among equal keys the one queued later.
  const SortEntry* const first = frame.sorted;
  for (const SortEntry* entry = first + frame.count; entry-- != first;) {
    if (!wholeFrame && !ReachesBand(frame.extents[entry->polygon], band)) continue;
    const ScreenPolygon& polygon = frame.polygons[entry->polygon];
    // Additive light is not fogged (nor on the device): with fog, additive polygons wait for FogBand.
    if (frame.fogged && (polygon.surface->renderFlags & SURF_ADDITIVE)) continue;
    DrawPolygonSoftware(polygon, band);
    if (!frame.fogged) continue;
    // Depth 0 keeps the pixels of entities that fog does not touch clear of it.
    if (polygon.owner && polygon.owner->unaffectedByFog)
      FillFlat(polygon, 0, depthTarget);
    else
      WriteFogDepth(polygon, band);
  }
  // The fog reads the depths and writes the pixels of this band alone: other bands' draws cannot change
  // it, and the additive light that depends on them comes after.
  if (frame.fogged) ApplyFog(frame.fog, band);
}

// The additive polygons in sight over the fogged band.
void AdditiveBand(void* context, const RasterTarget& band) {
  const SoftwareFrame& frame = *static_cast<const SoftwareFrame*>(context);
  const bool wholeFrame = band.bandTop <= 0 && band.bandEnd >= band.renderHeight;
  for (const SortEntry* entry = frame.additiveFirst; entry != frame.additiveEnd; ++entry) {
    if (wholeFrame || ReachesBand(frame.extents[entry->polygon], band))
      DrawPolygonSoftware(frame.polygons[entry->polygon], band);
  }
}

void DrawInBands(SoftwareFrame& frame, void (*draw)(void*, const RasterTarget&)) {
  if (frame.bands)
    frame.bands->Draw(frame.target, draw, &frame);
  else
    draw(&frame, frame.target);
}

}  // namespace

bool SoftwareFrameDrawer::Start(Renderer& renderer) {
  RasterTarget* const target = renderer.rasterTarget;
  const bool clear = renderer.clearPending && target && target->pixels;
  renderer.clearPending = false;
  const uint32_t count = renderer.polygonCount;
  if ((count == 0 && !clear) || !target) return false;
  renderer.SortQueue();
  SoftwareFrame& frame = frame_;
  frame = SoftwareFrame{};
  frame.sorted = renderer.sortBuffer[0];
  frame.count = count;
  frame.polygons = renderer.polygonPool;
  frame.extents = renderer.polygonExtents;
  frame.spare = renderer.sortBuffer[1];
  frame.target = *target;
  frame.bands = renderer.rasterBands;
  frame.clearColour = renderer.clearColour;
  frame.clear = clear;
  // Fog needs the scene's depth buffer; a scene that has none is drawn without fog.
  frame.fogged = count > 0 && renderer.fogEnabled && target->depthBuffer;
  if (frame.fogged) frame.fog = FogOf(*renderer.currentScene);
  if (frame.bands && frame.bands->Start(frame.target, DrawBand, &frame)) return true;
  if (!frame.bands) DrawBand(&frame, frame.target);
  DrawAdditive();
  return false;
}

void SoftwareFrameDrawer::Finish() {
  frame_.bands->Finish();
  DrawAdditive();
}

void SoftwareFrameDrawer::DrawAdditive() {
  SoftwareFrame& frame = frame_;
  if (!frame.fogged) return;
  // Which additive polygons are in sight is decided once for the frame, with every band's depths in
  // place, so that any number of bands draws the same; the list waits in the spare sort buffer.
  SortEntry* additive = frame.spare;
  for (const SortEntry* entry = frame.sorted + frame.count; entry-- != frame.sorted;) {
    const ScreenPolygon& polygon = frame.polygons[entry->polygon];
    if ((polygon.surface->renderFlags & SURF_ADDITIVE) && InSightAfterFog(polygon, frame.target))
      *additive++ = *entry;
  }
  if (additive == frame.spare) return;
  frame.additiveFirst = frame.spare;
  frame.additiveEnd = additive;
  DrawInBands(frame, AdditiveBand);
}
