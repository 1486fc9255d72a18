#pragma once
// What the show tells whoever watches it run: the offline tools pace their virtual clock from
// FrameStarted and write frames from FramePresented, the tests follow groups, segments and frames. Every
// call comes from the show's own thread, at the point its name gives.
//
// A frame's draw may still run on other threads while the show updates the next frame: frame k is
// presented after the update of frame k + 1. FrameStarted(k) comes before FramePresented(k), unless the
// observer asks for no overlap (OverlapsFrames).

#include <cstdint>

struct Scene;
struct Renderer;
struct RasterTarget;

// The show thread's steps, in the order it takes them around the update of frame k: the update, then
// the rest of the draw of frame k - 1 and its presentation, then frame k's target cleared and locked and
// its draw started. A frame that needs no other thread is finished and presented as soon as it is
// started: update k, start k, finish k, present k.
enum FrameStage : int32_t { FRAME_UPDATE, FRAME_FINISH, FRAME_PRESENT, FRAME_START };

struct ShowFrame {
  int32_t segment;    // 1 to 11
  uint32_t showTime;  // milliseconds after the show's start, when the frame's update began
  // The scene and the renderer as the frame left them at FrameStarted; at FramePresented the next frame
  // may already have been updated.
  const Scene& scene;
  const Renderer& renderer;
  const RasterTarget& target;  // at FramePresented: the frame's pixels
  bool drawn = true;           // false: the scene was updated alone (DrawsFrame)
};

class ShowObserver {
 public:
  virtual ~ShowObserver() = default;
  virtual void GroupLoading(int32_t /*group*/) {}
  virtual void GroupLoaded(int32_t /*group*/) {}  // its buffers sized and its tracks attached
  virtual void GroupFreed(int32_t /*group*/) {}
  virtual void SegmentStarting(int32_t /*segment*/, const Scene& /*scene*/) {}  // clock reset, scene active
  // Before each frame, at its show time: false plays it as an update alone, nothing cleared, drawn or
  // presented and no stages of its own reported, as the offline tools pass over the show before their
  // range.
  virtual bool DrawsFrame(uint32_t /*showTime*/) { return true; }
  // False: every frame is drawn and presented before it is reported started, so before the next one is
  // updated and the offline clock moves on, for a watcher that plays a frame again while it shows it.
  virtual bool OverlapsFrames() { return true; }
  // Before each step of the show thread, for whoever times them.
  virtual void FrameStageStarting(FrameStage /*stage*/) {}
  // After every frame's update, once its draw has started (or at once, for a frame not drawn), before
  // the next frame's update. False stops the show as Escape does, the frame still presented.
  virtual bool FrameStarted(const ShowFrame& /*frame*/) { return true; }
  // After the Present of every drawn frame, before the window's messages. False stops the show as Escape
  // does.
  virtual bool FramePresented(const ShowFrame& /*frame*/) { return true; }
  // A frame drawn before an offline range whose picture may still be on the screen when the range begins
  // (driver/frame_pacer.h); it is not reported as presented.
  virtual void PictureBeforeRange(const ShowFrame& /*frame*/) {}
};
