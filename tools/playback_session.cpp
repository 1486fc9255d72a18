/*
 * Prepares a loaded scene for offline playback and steps it to requested frames without drawing
 * them. Open must succeed before PlayTo, because it connects the renderer to the session's own
 * target, clock and drawer and resets the scene clock. PlayTo then alternates updating, emptying
 * the queue and stepping the clock, and leaves the last frame's queue for the caller to draw.
 */
#include "tools/playback_session.h"

#include "archive/data_archive.h"

std::string TrackKeyFor(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  const size_t slash = name.find_last_of("/\\");
  // A dot before the last slash belongs to a directory, so "a.b/c" becomes "a.b/c.moa".
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? name.substr(0, dot) : name) + ".moa";
}

bool PlaybackSession::Open(const std::string& name, const ContentOptions& options, bool attachTrack,
                           uint32_t poolDivisor, std::string& error) {
  tool = LoadToolScene(name, options);
  if (!tool->loaded) {
    error = name + ": the scene does not load (absent or not a PC scene text)";
    return false;
  }
  Renderer& r = renderer();
  target.SetRenderSize(options.width, options.height, 32);
  r.rasterTarget = &target;
  r.tickClock = &clock;
  r.frameDrawer = &softwareDrawer;
  r.realTimeClock = false;
  r.Reserve(scene(), false);
  if (!r.AllocateBuffers(poolDivisor)) {
    error = name + ": not enough memory for the renderer's buffers";
    return false;
  }
  if (attachTrack) hasTrack = scene().LoadOrderTrack(TrackKeyFor(name).c_str());
  scene().ResetClock(false, 0);
  scene().Activate();
  return true;
}

void PlaybackSession::Frame() {
  renderer().BeginFrame(true);
  scene().Update();
}

void PlaybackSession::StepTowards(float frame) {
  Scene& s = scene();
  // A full step is taken only if it does not pass the target. From 10 towards 10.4 the clock
  // fields are set by hand instead, with a frameDelta of 0.4.
  if (s.currentFrame + 1.0f <= frame) {
    s.AdvanceClock(false);
    return;
  }
  const float rest = frame - s.currentFrame;
  s.currentFrame = frame;
  s.frameDelta = rest;
  s.trackTime += rest;
}

bool PlaybackSession::PlayTo(float frame, const std::function<void()>& beforeUpdate) {
  Scene& s = scene();
  // The negated comparison also refuses a NaN frame.
  if (frame < s.firstFrame || !(frame < s.lastFrame)) return false;
  if (frame < s.currentFrame) {
    s.ResetClock(false, 0);
    updated_ = false;
  }
  // The queue of the frame played last is still waiting. Asking for that frame again keeps it,
  // without a second update or a call of beforeUpdate.
  if (updated_) {
    if (frame == s.currentFrame) return true;
    renderer().ResetQueue();
    StepTowards(frame);
  }
  while (s.currentFrame < frame) {
    Frame();
    renderer().ResetQueue();
    StepTowards(frame);
  }
  if (beforeUpdate) beforeUpdate();
  Frame();
  updated_ = true;
  return true;
}
