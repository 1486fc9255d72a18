#pragma once
// Times every frame of an offline run of the show, per segment: the show thread's own time in each of its
// steps (clearing, starting and finishing the draw together as drawing, the update, the presentation),
// the wall time from the frame before's presentation to its own, the polygons it queued and the resident
// memory after it. A frame's draw overlaps the next frame's update, so the steps need not add up to the
// frame's time. Frames outside the run's range are not counted.

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "driver/show_observer.h"
#include "driver/show_table.h"

struct StageSummary {
  double meanMs = 0, p95Ms = 0;  // the 95th percentile by nearest rank
};

struct FramesSummary {
  uint64_t frames = 0;
  StageSummary update, draw, present, frame;
  double meanPolygons = 0;
  uint32_t maxPolygons = 0;
  uint64_t peakResidentBytes = 0;  // the largest resident set seen after a frame
};

class FrameTimer final : public ShowObserver {
 public:
  // `finishFrame`, when given, runs inside the presentation's time: an asynchronous device's frame is
  // only done once it can be read back.
  explicit FrameTimer(std::function<void()> finishFrame = {}) : finishFrame_(std::move(finishFrame)) {}

  void SegmentStarting(int32_t segment, const Scene& scene) override;
  void FrameStageStarting(FrameStage stage) override;
  bool FrameStarted(const ShowFrame& frame) override;
  bool FramePresented(const ShowFrame& frame) override;

  // Segment 1 to 11; empty when it showed no frame.
  FramesSummary Segment(int32_t segment) const;
  FramesSummary Total() const;

 private:
  using Clock = std::chrono::steady_clock;
  struct FrameRecord {
    int64_t updateNs = 0, drawNs = 0, presentNs = 0, frameNs = 0;
    uint32_t polygons = 0;
    uint64_t residentBytes = 0;
    int32_t segment = 0;
    Clock::time_point updateStart;
  };

  static FramesSummary Summarise(const std::vector<const FrameRecord*>& frames);
  // Adds the time since the step under way began to the frame it belongs to.
  void CloseStage(Clock::time_point now);

  std::function<void()> finishFrame_;
  FrameStage stage_ = FRAME_UPDATE;
  Clock::time_point stageStart_;
  bool timing_ = false;  // a step is under way
  // The frame being updated and started, and the one started before it, not yet presented.
  FrameRecord building_, started_;
  Clock::time_point lastPresent_;
  bool presented_ = false;  // a frame of this segment was presented
  std::vector<FrameRecord> segments_[SHOW_SEGMENT_COUNT];
};

// The process's resident set now, and the largest it has been; 0 where the system does not tell.
uint64_t ResidentBytes();
uint64_t PeakResidentBytes();
