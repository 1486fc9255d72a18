#include "driver/frame_pacer.h"

void FramePacer::GroupLoading(int32_t group) {
  if (next_) next_->GroupLoading(group);
}

void FramePacer::GroupLoaded(int32_t group) {
  if (next_) next_->GroupLoaded(group);
}

void FramePacer::GroupFreed(int32_t group) {
  if (next_) next_->GroupFreed(group);
}

void FramePacer::SegmentStarting(int32_t segment, const Scene& scene) {
  if (next_) next_->SegmentStarting(segment, scene);
}

void FramePacer::FrameStageStarting(FrameStage stage) {
  if (next_) next_->FrameStageStarting(stage);
}

uint32_t FramePacer::NextFrameTime(uint32_t showTime) const {
  if (showTime < from_) return from_;
  auto frameTime = [this](uint64_t k) { return GridFrameTime(from_, framesPerSecond_, k); };
  uint64_t k = static_cast<uint64_t>(showTime - from_) * framesPerSecond_ / 1000;
  while (frameTime(k) <= showTime) ++k;
  return frameTime(k);
}

bool FramePacer::FramePresented(const ShowFrame& frame) {
  bool goOn = true;
  if (next_ && frame.showTime >= from_ && frame.showTime < to_) goOn = next_->FramePresented(frame);
  const uint32_t next = NextFrameTime(frame.showTime);
  if (next >= to_) return false;
  clock_.Advance(next - frame.showTime);
  return goOn;
}
