// Playback control of a scene: the clock (reset, advance, wrap and restart), the viewport in the
// 640 x 480 layout, the fog and depth switches, and the release of everything a scene owns.

#include <algorithm>

#include "content/scene.h"
#include "content/texture_stage.h"
#include "engine/order_track.h"
#include "engine/raster_target.h"
#include "engine/renderer.h"
#include "platform/tick_clock.h"  // an interface only: the caller passes the real or a virtual clock

namespace {
// The scene holds its renderer as the base type; the cast relies on that object really being a
// Renderer.
Renderer& RendererOf(const Scene& scene) {
  return *static_cast<Renderer*>(scene.renderer);
}

// Without a tick clock the time stays 0, so real-time scenes stand still.
uint32_t Now(const Renderer& renderer) {
  return renderer.tickClock ? renderer.tickClock->Ticks() : 0;
}

uint32_t PackedColour(const uint8_t bgr[4]) {
  return bgr[0] | bgr[1] << 8 | bgr[2] << 16;
}
}  // namespace

void Scene::ResetClock(bool useNow, uint32_t tick) {
  // An inactive scene changes nothing, not even the renderer's clear colour.
  if (!active) return;
  Renderer& r = RendererOf(*this);
  wrapped = false;
  currentFrame = firstFrame;
  frameDelta = 0.0f;
  if (hasOrderTrack) ResetOrderTrack(*this);
  const uint32_t start = useNow ? Now(r) : tick;
  startTick = lastTick = static_cast<float>(start);
  r.clearColour = PackedColour(backdropColour);
}

void Scene::AdvanceClock(bool loop) {
  Renderer& r = RendererOf(*this);
  const uint32_t now = Now(r);
  if (r.realTimeClock) {
    // Frames at the scene's rate since the last advance, formed from the exact tick; a frame rate of 0
    // stops the clock. The track counts these frames without the speed factor.
    const double frames =
        (static_cast<double>(now) - static_cast<double>(lastTick)) * framesPerSecond * 0.001;
    // With framesPerSecond 30 and frameStep 2, 40 elapsed ticks make 1.2 frames: trackTime grows
    // by 1.2 and currentFrame by 2.4.
    frameDelta = static_cast<float>(frames * frameStep);
    lastTick = static_cast<float>(now);
    trackTime += static_cast<float>(frames);
    currentFrame += frameDelta;
  } else {
    // With the real-time clock off, every call is exactly one frame, whatever the ticks or
    // frameStep say.
    trackTime += 1.0f;
    frameDelta = 1.0f;
    currentFrame += 1.0f;
  }
  // lastFrame itself is never shown: reaching it already wraps. Any overshoot is discarded, not
  // carried into the next round.
  if (!(currentFrame < lastFrame)) {
    ++loopCount;
    wrapped = true;
    startTick = static_cast<float>(now);
    currentFrame = 0.0f;
  }
  // A looping scene restarts at firstFrame, not at the 0 set above. Without looping, wrapped stays
  // set while the frames count on from 0, so a later call with loop true restarts at once.
  if (wrapped && loop && active) ResetClock(true, 0);
}

void Scene::Activate() {
  RendererOf(*this).currentScene = this;
  const uint32_t width = static_cast<uint32_t>(sceneWidth), height = static_cast<uint32_t>(sceneHeight);
  // Centres the scene in the layout: a 640 x 360 scene gets left 0 and top 60, and so ends at row
  // 420.
  const uint32_t left = (LAYOUT_WIDTH - width) >> 1, top = (LAYOUT_HEIGHT - height) >> 1;
  SetViewport(left, top, left + width, top + height);
}

void Scene::SetViewportRect(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom) {
  // The centre is taken before the edges are clamped, so a window reaching past the layout keeps
  // its perspective: left 320 and right 960 give centre 640, though clipRight becomes 640 and
  // clipWidth 320.
  clipCentreX = static_cast<uint16_t>((left + right) >> 1);
  clipCentreY = static_cast<uint16_t>((top + bottom) >> 1);
  right = std::min<uint32_t>(right, LAYOUT_WIDTH);
  bottom = std::min<uint32_t>(bottom, LAYOUT_HEIGHT);
  clipLeft = static_cast<uint16_t>(left);
  clipTop = static_cast<uint16_t>(top);
  clipRight = static_cast<uint16_t>(right);
  clipBottom = static_cast<uint16_t>(bottom);
  clipWidth = static_cast<uint16_t>(right - left);
  clipHeight = static_cast<uint16_t>(bottom - top);
}

void Scene::SetViewport(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom) {
  SetViewportRect(left, top, right, bottom);
  if (zoom.value != 0.0f) {
    // In a 640 x 360 window both factors are 180. With zoom 2, a point at x 1 and z 4 has w = 1 /
    // (4 * 0.5) = 0.5 and lands 90 pixels right of the centre.
    inverseZoom = 1.0f / zoom.value;
    // Both factors are half the viewport height: square pixels, the vertical field fixed by the zoom.
    projectionScaleX = clipWidth * (static_cast<float>(clipHeight) / clipWidth) * 0.5f;
    projectionScaleY = clipHeight * 0.5f;
  } else {
    inverseZoom = projectionScaleX = projectionScaleY = 1.0f;
  }
}

void Scene::PrepareDepthAndFog() {
  Renderer& r = RendererOf(*this);
  if (wantsFog) {
    if (r.mode == RENDER_SOFTWARE)
      r.fogEnabled = true;
    else if (r.hardware && r.hardware->switchOnFog && r.hardware->switchOnFog(r.hardware->display, fogColour))
      r.fogEnabled = true;
  }
  if (wantsZBuffer && !r.rasterTarget->depthBuffer) {
    if (r.mode == RENDER_SOFTWARE) r.rasterTarget->AllocateDepthBuffer();
    r.zBufferInUse = true;
  }
}

void Scene::Release() {
  for (AnimatedFloat* value : {&ambientIntensity, &zoom, &fogStart, &fogEnd}) value->envelope.Release();
  // The camera may be the entity in slot 0, which the loop below releases; releasing it here as
  // well would free it twice.
  if (camera != entities[0]) ReleaseEntity(camera);
  camera = nullptr;
  // The bound includes entityCount because slot 0 comes on top of the counted entities.
  for (uint32_t slot = 0; slot <= entityCount && slot < MAX_ENTITY_SLOTS; ++slot) {
    ReleaseEntity(entities[slot]);
    entities[slot] = nullptr;
  }
  while (IkChain* chain = ikChains) {
    // The head moves on before the delete, since the link lies inside the freed chain.
    ikChains = chain->next;
    delete chain;
  }
  ReleaseSceneTextures(*this);
  while (Surface* surface = surfaceList) {
    surfaceList = surface->next;
    ReleaseSurface(surface, false);
  }
  if (hasBackdropImage) ReleaseSurface(backdropSurface, true);
  backdropSurface = nullptr;
  hasBackdropImage = 0;
  delete[] orderTrack;
  orderTrack = nullptr;
  orderTrackSize = 0;
  hasOrderTrack = false;
  active = false;
}

void Renderer::ReleaseTextureList() {
  textureList.Release();
}
