#pragma once
// What the show tells whoever watches it run: the offline tools pace their virtual clock and write
// frames from FramePresented, the tests follow groups, segments and frames. Every call comes from the
// show's own thread, at the point its name gives.

#include <cstdint>

struct Scene;
struct Renderer;
struct RasterTarget;

// The steps of one frame in their order: the target cleared, the scene updated, its queue drawn, the
// frame presented. FramePresented follows the last.
enum FrameStage : int32_t { FRAME_CLEAR, FRAME_UPDATE, FRAME_DRAW, FRAME_PRESENT };

struct ShowFrame {
  int32_t segment;    // 1 to 11
  uint32_t showTime;  // milliseconds after the show's start, when the frame was presented
  const Scene& scene;
  const Renderer& renderer;
  const RasterTarget& target;
  bool drawn = true;  // false: the scene was updated alone (DrawsFrame)
};

class ShowObserver {
 public:
  virtual ~ShowObserver() = default;
  virtual void GroupLoading(int32_t /*group*/) {}
  virtual void GroupLoaded(int32_t /*group*/) {}  // its buffers sized and its tracks attached
  virtual void GroupFreed(int32_t /*group*/) {}
  virtual void SegmentStarting(int32_t /*segment*/, const Scene& /*scene*/) {}  // clock reset, scene active
  // Before each frame, at its show time: false plays it as an update alone, nothing cleared, drawn or
  // presented and no stages reported, as the offline tools pass over the show before their range.
  virtual bool DrawsFrame(uint32_t /*showTime*/) { return true; }
  // Before each step of every drawn frame, for whoever times them.
  virtual void FrameStageStarting(FrameStage /*stage*/) {}
  // After every Present (or the update of a frame not drawn), before the window's messages. False stops
  // the show as Escape does.
  virtual bool FramePresented(const ShowFrame& /*frame*/) { return true; }
  // A frame drawn before an offline range whose picture may still be on the screen when the range begins
  // (driver/frame_pacer.h); it is not reported as presented.
  virtual void PictureBeforeRange(const ShowFrame& /*frame*/) {}
};
