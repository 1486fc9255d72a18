// The generated show (lumavo.klx of the build) in software mode at 640 x 480 on one core.
//
// BM_ShowSceneFrames/N: scene N of the show, loaded with the rest of its group as the show loads it,
// played frame by frame with the fixed-step clock over its whole frame range (its segment's fog and
// depth buffer on where the show switches them on): Scene::AdvanceClock, Scene::Update and
// Renderer::DrawFrame per frame. Items are frames, so items_per_second is the mean frame rate; the
// counter "worst_fps" is the rate of the slowest frame. Each scene must keep above 60.
//
// BM_LoadShowGroup/G: the group-loading procedure of group G (scenes, buffers, tracks) from the
// archive, the freeing afterwards untimed. Groups 2, 3 and 4 load inside gaps of 6, 5.5 and 1 seconds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "archive/data_archive.h"
#include "content/scene.h"
#include "content/texture_stage.h"
#include "driver/show_table.h"
#include "engine/raster_target.h"
#include "engine/renderer.h"
#include "images/mul_table.h"
#include "platform/tick_clock.h"
#include "raster/draw_frame.h"
#include "raster/offscreen_target.h"

namespace {

constexpr int32_t WIDTH = 640, HEIGHT = 480;

// The renderer, clock and frame every benchmark shares, with the archive mounted and the default
// maps loaded once, as at the show's start.
struct ShowRig {
  Renderer renderer;
  VirtualClock clock;
  RasterTarget target;
  OffscreenTarget frame{WIDTH, HEIGHT};
  SoftwareFrameDrawer drawer;
  bool ready = false;

  ShowRig() {
    if (!dataArchive.Mount(VRN_SHOW_ARCHIVE)) return;
    BuildMulTable();
    renderer.mode = RENDER_SOFTWARE;
    renderer.realTimeClock = false;
    renderer.tickClock = &clock;
    target.SetRenderSize(WIDTH, HEIGHT, 32);
    frame.Attach(target);
    renderer.rasterTarget = &target;
    renderer.frameTarget = &frame;
    renderer.frameDrawer = &drawer;
    LoadDefaultMaps(renderer);
    ready = true;
  }
};

ShowRig& Rig() {
  static ShowRig rig;
  return rig;
}

using Group = std::vector<std::unique_ptr<Scene>>;  // one slot per scene of the show

Group LoadGroup(Renderer& renderer, int32_t group) {
  Group scenes(SHOW_SCENE_COUNT);
  renderer.maxPolygons = renderer.maxCorners = renderer.maxEntityCorners = renderer.maxEntityPoints = 0;
  for (int32_t index = 0; index < SHOW_SCENE_COUNT; ++index) {
    const ShowSceneEntry& entry = showScenes[index];
    if (entry.group != group) continue;
    scenes[index] = std::make_unique<Scene>();
    scenes[index]->Configure(renderer, entry.worldScale, entry.keyScale);
    scenes[index]->Load(entry.sceneKey);
    renderer.Reserve(*scenes[index], false);
  }
  renderer.AllocateBuffers(POOL_DIVISOR);
  renderer.ResetQueue();
  for (int32_t index = 0; index < SHOW_SCENE_COUNT; ++index)
    if (scenes[index] && showScenes[index].trackKey)
      scenes[index]->LoadOrderTrack(showScenes[index].trackKey);
  return scenes;
}

void FreeGroup(Renderer& renderer, Group& scenes) {
  for (std::unique_ptr<Scene>& scene : scenes)
    if (scene) scene->Release();
  scenes.clear();
  renderer.ReleaseTextureList();
  renderer.FreeBuffers();
}

const ShowSegment& SegmentOf(int32_t scene) {
  return *std::find_if(std::begin(showSegments), std::end(showSegments),
                       [scene](const ShowSegment& segment) { return segment.scene == scene; });
}

void BM_ShowSceneFrames(benchmark::State& state) {
  ShowRig& rig = Rig();
  if (!rig.ready) return state.SkipWithError("lumavo.klx is missing from the build");
  const int32_t index = static_cast<int32_t>(state.range(0));
  Renderer& renderer = rig.renderer;
  Group scenes = LoadGroup(renderer, showScenes[index].group);
  Scene& scene = *scenes[index];
  scene.ResetClock(false, 0);
  scene.Activate();
  const bool fog = SegmentOf(index).flags & SEGMENT_DEPTH_AND_FOG;
  if (fog) scene.PrepareDepthAndFog();

  double worst = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    scene.ResetClock(false, 0);
    const auto laps = scene.loopCount;
    do {
      const auto start = std::chrono::steady_clock::now();
      renderer.BeginFrame(true);
      scene.AdvanceClock(false);
      scene.Update();
      renderer.DrawFrame();
      renderer.Present();
      worst =
          std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      ++frames;
    } while (scene.loopCount == laps);
  }
  state.SetItemsProcessed(frames);
  state.counters["worst_fps"] = worst > 0 ? 1 / worst : 0;
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.SetLabel(showScenes[index].sceneKey);
  if (fog) {
    rig.target.FreeDepthBuffer();
    renderer.zBufferInUse = false;
    renderer.fogEnabled = false;
  }
  FreeGroup(renderer, scenes);
}
BENCHMARK(BM_ShowSceneFrames)
    ->DenseRange(0, SHOW_SCENE_COUNT - 1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_LoadShowGroup(benchmark::State& state) {
  ShowRig& rig = Rig();
  if (!rig.ready) return state.SkipWithError("lumavo.klx is missing from the build");
  for (auto _ : state) {
    Group scenes = LoadGroup(rig.renderer, static_cast<int32_t>(state.range(0)));
    state.PauseTiming();
    FreeGroup(rig.renderer, scenes);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadShowGroup)->DenseRange(1, SHOW_GROUP_COUNT)->Unit(benchmark::kMillisecond);

}  // namespace
