#pragma once
// Runs the show against a virtual clock as a film: once every frame has started the clock moves to the
// next frame time of a grid of `framesPerSecond` frames from `gridFrom` on, so that frames fall at
// gridFrom + k * 1000 / framesPerSecond ms (to the millisecond below) wherever the show's own waits leave
// the clock; before `gridFrom` they fall on the grid from 0, as in a film of the whole show, and the frame
// at `gridFrom` itself is played. Every frame before `from` is played as well, as an update alone, so that
// scenes and random streams reach `from` in the state a run from the show's start gives them; of those,
// only the ones whose picture may still stand at `from` are drawn (PictureBeforeRange). The show stops
// once the next frame time reaches `to`. Every report goes on to `next`, frames only inside [from, to).

#include <cstdint>

#include "driver/show_observer.h"
#include "platform/tick_clock.h"

// The time of frame k of the grid: from + k * 1000 / framesPerSecond ms, to the millisecond below.
inline uint32_t GridFrameTime(uint32_t from, uint32_t framesPerSecond, uint64_t k) {
  return from + static_cast<uint32_t>(k * 1000 / framesPerSecond);
}

class FramePacer final : public ShowObserver {
 public:
  FramePacer(VirtualClock& clock, uint32_t framesPerSecond, uint32_t from, uint32_t to, ShowObserver* next,
             uint32_t gridFrom = 0)
      : clock_(clock),
        framesPerSecond_(framesPerSecond),
        gridFrom_(gridFrom),
        from_(from),
        to_(to),
        next_(next) {}

  void GroupLoading(int32_t group) override;
  void GroupLoaded(int32_t group) override;
  void GroupFreed(int32_t group) override;
  void SegmentStarting(int32_t segment, const Scene& scene) override;
  bool DrawsFrame(uint32_t showTime) override;
  bool OverlapsFrames() override;
  void FrameStageStarting(FrameStage stage) override;
  bool FrameStarted(const ShowFrame& frame) override;
  bool FramePresented(const ShowFrame& frame) override;

  // The first frame time of the grid after `showTime`.
  uint32_t NextFrameTime(uint32_t showTime) const;

 private:
  // Whether a drawn frame is reported to `next` as one of the range's.
  bool InRange(const ShowFrame& frame) const {
    return frame.drawn && frame.showTime >= from_ && frame.showTime < to_;
  }

  VirtualClock& clock_;
  uint32_t framesPerSecond_, gridFrom_, from_, to_;
  uint32_t segmentEnd_ = 0;  // of the segment playing
  ShowObserver* next_;
};
