/*
 * Gives a scene its starting settings before loading, and swaps in a draw-order track read whole
 * from the archive.
 */
#include "content/scene.h"

#include "archive/data_archive.h"

void Scene::Configure(RenderContext& r, float newWorldScale, float newKeyScale) {
  active = true;
  frameStep = 1.0f;
  renderer = &r;
  r.currentScene = this;
  worldScale = newWorldScale == 0.0f ? 1.0f : newWorldScale;
  keyScale = newKeyScale == 0.0f ? 32.0f : newKeyScale;
  clipTop = 0;
  clipLeft = 0;
  clipBottom = LAYOUT_HEIGHT;
  clipRight = LAYOUT_WIDTH;
}

bool Scene::LoadOrderTrack(const char* key) {
  const uint32_t size = dataArchive.FileSize(key);
  if (size == 0) return false;
  uint8_t* track = dataArchive.LoadFile(key);
  if (!track) return false;
  // The old track is freed only after the new one has loaded, so a failed read leaves it usable.
  delete[] orderTrack;
  orderTrack = track;
  orderTrackSize = size;
  hasOrderTrack = true;
  return true;
}
