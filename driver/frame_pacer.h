#pragma once
// Runs the show against a virtual clock as a film: after every presented frame the clock moves to the
// next frame time of a grid of `framesPerSecond` frames from `from` on, so that frames fall at
// from + k * 1000 / framesPerSecond ms (to the millisecond below) wherever the show's own waits leave the
// clock. Frames before `from` are passed over (the clock jumps from the show's first frame to `from`);
// the show stops once the next frame time reaches `to`. Every report goes on to `next`, frames only
// inside [from, to).

#include <cstdint>

#include "driver/show_observer.h"
#include "platform/tick_clock.h"

// The time of frame k of the grid: from + k * 1000 / framesPerSecond ms, to the millisecond below.
inline uint32_t GridFrameTime(uint32_t from, uint32_t framesPerSecond, uint64_t k) {
  return from + static_cast<uint32_t>(k * 1000 / framesPerSecond);
}

class FramePacer final : public ShowObserver {
 public:
  FramePacer(VirtualClock& clock, uint32_t framesPerSecond, uint32_t from, uint32_t to, ShowObserver* next)
      : clock_(clock), framesPerSecond_(framesPerSecond), from_(from), to_(to), next_(next) {}

  void GroupLoading(int32_t group) override;
  void GroupLoaded(int32_t group) override;
  void GroupFreed(int32_t group) override;
  void SegmentStarting(int32_t segment, const Scene& scene) override;
  void FrameStageStarting(FrameStage stage) override;
  bool FramePresented(const ShowFrame& frame) override;

  // The first frame time of the grid after `showTime`.
  uint32_t NextFrameTime(uint32_t showTime) const;

 private:
  VirtualClock& clock_;
  uint32_t framesPerSecond_, from_, to_;
  ShowObserver* next_;
};
