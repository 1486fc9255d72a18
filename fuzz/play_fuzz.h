#pragma once
// Shared body of the playing content targets: a scene of the fixture directory (fuzz/content_fuzz.h)
// loaded as the offline tools load it, its draw-order track attached when the directory has one, and
// then played as the player plays it, on its real-time clock: each frame updated, drawn by the software
// rasterizer into a small frame and presented, the clock then advanced. The clock's steps grow, so that
// a few frames reach far into a long scene and past its end.

#include <string>

#include "engine/renderer.h"
#include "fuzz/content_fuzz.h"
#include "raster/offscreen_target.h"
#include "tools/playback_session.h"

namespace play_fuzz {

constexpr int32_t FRAMES = 24;
constexpr uint32_t FIRST_STEP_MS = 40;

inline void Play(const std::string& name) {
  ContentOptions options;
  options.width = 64, options.height = 48;
  PlaybackSession session;
  std::string error;
  if (!session.Open(name, options, true, POOL_DIVISOR, error)) return;
  Scene& scene = session.scene();
  Renderer& renderer = session.renderer();
  OffscreenTarget frame(options.width, options.height);
  frame.Attach(session.target);
  renderer.frameTarget = &frame;
  renderer.realTimeClock = true;
  scene.PrepareDepthAndFog();
  for (int32_t i = 0; i < FRAMES; ++i) {
    renderer.BeginFrame(true);
    scene.Update();
    renderer.DrawFrame();
    renderer.Present();
    session.clock.Advance(FIRST_STEP_MS * (1 + i * i));
    scene.AdvanceClock(true);
  }
}

}  // namespace play_fuzz
