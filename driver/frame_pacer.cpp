#include "driver/frame_pacer.h"

#include <algorithm>

#include "driver/show_table.h"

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
  segmentEnd_ = segment >= 1 && segment <= SHOW_SEGMENT_COUNT ? showSegments[segment - 1].end : 0;
  if (next_) next_->SegmentStarting(segment, scene);
}

bool FramePacer::DrawsFrame(uint32_t showTime) {
  if (showTime >= from_) return true;
  // The picture at `from` is that of the last frame presented at or before it: the frame whose
  // successor comes after `from`. The last frame of a segment may be followed by a wait of unknown end,
  // so it is drawn whenever it comes before the range: a handful of frames.
  const uint32_t next = NextFrameTime(showTime);
  return next > from_ || next >= segmentEnd_;
}

void FramePacer::FrameStageStarting(FrameStage stage) {
  if (next_) next_->FrameStageStarting(stage);
}

uint32_t FramePacer::NextFrameTime(uint32_t showTime) const {
  const uint32_t origin = showTime < gridFrom_ ? 0 : gridFrom_;
  auto frameTime = [this, origin](uint64_t k) { return GridFrameTime(origin, framesPerSecond_, k); };
  uint64_t k = static_cast<uint64_t>(showTime - origin) * framesPerSecond_ / 1000;
  while (frameTime(k) <= showTime) ++k;
  return showTime < gridFrom_ ? std::min(frameTime(k), gridFrom_) : frameTime(k);
}

bool FramePacer::OverlapsFrames() {
  return !next_ || next_->OverlapsFrames();
}

bool FramePacer::FrameStarted(const ShowFrame& frame) {
  const bool goOn = !next_ || !InRange(frame) || next_->FrameStarted(frame);
  const uint32_t next = NextFrameTime(frame.showTime);
  if (next >= to_) return false;
  clock_.Advance(next - frame.showTime);
  return goOn;
}

bool FramePacer::FramePresented(const ShowFrame& frame) {
  if (!next_) return true;
  if (InRange(frame)) return next_->FramePresented(frame);
  if (frame.showTime < from_) next_->PictureBeforeRange(frame);
  return true;
}
