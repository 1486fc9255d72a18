#pragma once
// Follows a run of the show: the group and segment reports in order, and one record per frame with what
// the tests check about it, the scene's state taken when the frame started and its pixels once presented.
// Tests hook in where they want to act at a given point.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "driver/show_observer.h"

struct FrameRecord {
  int32_t segment;
  uint32_t showTime;
  float currentFrame, frameDelta;
  float startTick;
  float boxX;  // position x of the scene's first object, in LightWave units (worldScale taken out)
  uint16_t clipTop, clipBottom;
  float projectionScaleY;
  bool fogEnabled, zBufferInUse, hasDepthBuffer;
  int32_t drawnPixels;  // pixels that are not the clear colour (the scene's backdrop); -1 when not counted
};

class ShowRecorder : public ShowObserver {
 public:
  void GroupLoading(int32_t group) override;
  void GroupLoaded(int32_t group) override;
  void GroupFreed(int32_t group) override;
  void SegmentStarting(int32_t segment, const Scene& scene) override;
  bool FrameStarted(const ShowFrame& frame) override;
  bool FramePresented(const ShowFrame& frame) override;

  // The frames of one segment, in order.
  std::vector<FrameRecord> Segment(int32_t segment) const;
  bool Has(const std::string& event) const;

  std::vector<std::string> events;  // "loading 1", "loaded 1", "freed 1", "segment 3"
  std::vector<FrameRecord> frames;
  std::vector<float> segmentStartTicks = std::vector<float>(12, -1.0f);  // the scene's startTick, by segment
  int32_t countPixelsEvery = 0;  // count drawn pixels in every n-th frame; 0 never

  std::function<void(int32_t group)> onGroupLoaded, onGroupFreed;
  std::function<bool(const FrameRecord&)> onFrame;  // once the frame is presented; false stops the show

 private:
  bool countPixels_ = false;  // the frame started last is one of those counted
};
