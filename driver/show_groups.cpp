// The show's groups of scenes: loaded together so that the Renderer's buffers are sized once for all of
// them and the textures they share are decoded once; freed together with those textures and buffers.

#include "driver/show_observer.h"
#include "driver/show_run.h"

void LoadGroup(ShowRun& run, int32_t group) {
  ShowObserver* observer = run.platform.observer;
  if (observer) observer->GroupLoading(group);
  Renderer& renderer = *run.renderer;
  renderer.maxPolygons = renderer.maxCorners = renderer.maxEntityCorners = 0;  // sized for this group alone
  renderer.maxEntityPoints = 0;
  for (int32_t index = 0; index < SHOW_SCENE_COUNT; ++index) {
    const ShowSceneEntry& entry = showScenes[index];
    if (entry.group != group) continue;
    run.scenes[index] = std::make_unique<Scene>();
    Scene& scene = *run.scenes[index];
    scene.Configure(renderer, entry.worldScale, entry.keyScale);
    scene.Load(entry.sceneKey);  // a scene that does not load plays whatever it holds
    renderer.Reserve(scene, false);
  }
  renderer.AllocateBuffers(POOL_DIVISOR);
  renderer.ResetQueue();
  for (int32_t index = 0; index < SHOW_SCENE_COUNT; ++index) {
    const ShowSceneEntry& entry = showScenes[index];
    if (entry.group == group && entry.trackKey) run.scenes[index]->LoadOrderTrack(entry.trackKey);
  }
  // The first group's textures wait for the device, which does not exist yet when it loads.
  if (group > 1 && renderer.mode == RENDER_HARDWARE) {
    for (int32_t index = 0; index < SHOW_SCENE_COUNT; ++index)
      if (showScenes[index].group == group) run.scenes[index]->UploadTextures();
  }
  if (observer) observer->GroupLoaded(group);
}

void FreeGroup(ShowRun& run, int32_t group) {
  for (int32_t index = 0; index < SHOW_SCENE_COUNT; ++index) {
    if (showScenes[index].group != group || !run.scenes[index]) continue;
    run.scenes[index]->Release();
    run.scenes[index].reset();
  }
  run.renderer->ReleaseTextureList();
  run.renderer->FreeBuffers();
  if (ShowObserver* observer = run.platform.observer) observer->GroupFreed(group);
}

void FreeScenes(ShowRun& run) {
  for (std::unique_ptr<Scene>& scene : run.scenes) {
    if (!scene) continue;
    scene->Release();
    scene.reset();
  }
}
