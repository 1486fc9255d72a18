#pragma once
// One run of the show while it plays: what RunShow creates and the pieces it is made of (the group
// loading and freeing of driver/show_groups.cpp, the segments of driver/show_segments.cpp).

#include <memory>

#include "content/scene.h"
#include "driver/app_window.h"
#include "driver/show_sequence.h"
#include "driver/show_table.h"
#include "engine/raster_target.h"
#include "engine/renderer.h"
#include "raster/raster_bands.h"

struct ShowRun {
  ShowRun(ShowSettings& runSettings, const ShowPlatform& runPlatform)
      : settings(runSettings), platform(runPlatform) {}

  ShowSettings& settings;
  const ShowPlatform& platform;
  std::unique_ptr<RasterBands> rasterBands;  // software mode; outlives the Renderer that draws with it
  std::unique_ptr<Renderer> renderer;
  RasterTarget target;
  std::unique_ptr<Scene> scenes[SHOW_SCENE_COUNT];  // a slot is empty until its group loads
  AppWindow window;
  uint32_t showStart = 0;
};

// Creates, configures and loads the scenes of `group`, sizes the Renderer's buffers for them alone and
// attaches their draw-order tracks.
void LoadGroup(ShowRun& run, int32_t group);
// Releases and frees the scenes of `group`, the shared textures and the Renderer's buffers.
void FreeGroup(ShowRun& run, int32_t group);
// Releases and frees every scene still held, in table order.
void FreeScenes(ShowRun& run);

// The scene's part of one frame: its clock moved on and its update, in the order of a segment that
// updates first or not (SEGMENT_UPDATE_FIRST).
void StepScene(Scene& scene, bool updateFirst);
// The eleven segments, from the show's start to the end of the last or to the first stop.
void PlaySegments(ShowRun& run);
