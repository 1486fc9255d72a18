#pragma once
// Times every frame of an offline run of the show, per segment: the wall time of its steps (clear and
// draw together as drawing, the update, the presentation), the polygons it queued and the resident
// memory after it. Frames outside the run's range are not counted.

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

  void FrameStageStarting(FrameStage stage) override;
  bool FramePresented(const ShowFrame& frame) override;

  // Segment 1 to 11; empty when it showed no frame.
  FramesSummary Segment(int32_t segment) const;
  FramesSummary Total() const;

 private:
  using Clock = std::chrono::steady_clock;
  struct FrameRecord {
    int64_t updateNs, drawNs, presentNs;
    uint32_t polygons;
    uint64_t residentBytes;
  };

  static FramesSummary Summarise(const std::vector<const FrameRecord*>& frames);

  std::function<void()> finishFrame_;
  Clock::time_point stageStart_[FRAME_PRESENT + 1] = {};
  std::vector<FrameRecord> segments_[SHOW_SEGMENT_COUNT];
};

// The process's resident set now, and the largest it has been; 0 where the system does not tell.
uint64_t ResidentBytes();
uint64_t PeakResidentBytes();
