#pragma once
// A scene made ready to play offline, as the show plays it: loaded with LoadToolScene, the renderer's
// buffers sized from it, a render target of the chosen size, a virtual clock, the software rasterizer as
// the frame drawer (a hardware caller sets its device's instead), the scene's draw-order track attached
// when the data holds one, the clock reset and the viewport centred.

#include <functional>
#include <memory>
#include <string>

#include "engine/raster_target.h"
#include "platform/tick_clock.h"
#include "raster/draw_frame.h"
#include "tools/options.h"
#include "tools/scene_json.h"

struct PlaybackSession {
  PlaybackSession() = default;
  PlaybackSession(const PlaybackSession&) = delete;
  PlaybackSession& operator=(const PlaybackSession&) = delete;
  ~PlaybackSession() { target.FreeDepthBuffer(); }  // the fog's, when PrepareDepthAndFog made one

  std::unique_ptr<ToolScene> tool;
  RasterTarget target;
  VirtualClock clock;
  SoftwareFrameDrawer softwareDrawer;
  bool hasTrack = false;

  // Loads `name` from the current data source. `poolDivisor` sizes the polygon pools like the show's
  // (POOL_DIVISOR) or for every polygon at once (1). False, with `error`, when the scene does not load.
  bool Open(const std::string& name, const ContentOptions& options, bool attachTrack, uint32_t poolDivisor,
            std::string& error);

  Scene& scene() { return tool->scene; }
  Renderer& renderer() { return tool->renderer; }

  // Plays the scene with the fixed-step clock up to `frame` (the last step shortened to land on it
  // exactly) and leaves that frame's queue, undrawn. Playback goes on from the frame played last, or
  // starts again from the first frame when `frame` lies before it. False when `frame` lies outside the
  // scene's frame range [firstFrame, lastFrame). `beforeUpdate`, when given, is called just before the
  // update of `frame` itself.
  bool PlayTo(float frame, const std::function<void()>& beforeUpdate = nullptr);

 private:
  void Frame();  // the frame bracket's start and the update
  void StepTowards(float frame);
  bool updated_ = false;  // currentFrame has been updated and its queue is waiting
};

// The archive key of the draw-order track that goes with scene `name`: its ".lws" replaced by ".moa".
std::string TrackKeyFor(const std::string& name);
