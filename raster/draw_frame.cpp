// Renderer::DrawFrame: the queue sorted and drawn far to near, then emptied for the next frame.

#include "content/entity.h"
#include "engine/raster_target.h"
#include "engine/renderer.h"
#include "raster/filler_choice.h"
#include "raster/fillers.h"
#include "raster/fog.h"

void Renderer::DrawFrame() {
  if (mode == RENDER_SOFTWARE)
    DrawFrameSoftware();
  else if (mode == RENDER_HARDWARE)
    DrawFrameHardware();
  ResetQueue();
}

void Renderer::DrawFrameSoftware() {
  if (polygonCount == 0 || !rasterTarget) return;
  SortQueue();
  RasterTarget& target = *rasterTarget;
  // Fog needs the scene's depth buffer; a scene that has none is drawn without fog.
  const bool fogged = fogEnabled && target.depthBuffer;
  const RasterTarget depthTarget = target.DepthAsPixels();
  // The largest key first; among equal keys the one queued later.
  for (const SortEntry* entry = sortBuffer[0] + polygonCount; entry-- != sortBuffer[0];) {
    const ScreenPolygon& polygon = polygonPool[entry->polygon];
    DrawPolygonSoftware(polygon, target);
    // Additive light is not fogged (nor on the device): the pixel keeps the depth of what lies behind,
    // else the polygon's whole rectangle would come out clear of fog.
    if (!fogged || (polygon.surface->renderFlags & SURF_ADDITIVE)) continue;
    // Depth 0 keeps the pixels of entities that fog does not touch clear of it.
    if (polygon.owner && polygon.owner->unaffectedByFog)
      FillFlat(polygon, 0, depthTarget);
    else
      WriteFogDepth(polygon, target);
  }
  if (!fogged) return;
  ApplyFog(*currentScene, target);
  target.ResetDepthBuffer();
}
