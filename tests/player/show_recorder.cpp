/*
 * Turns the observer calls of a run into two logs, events and frames, that can be searched
 * afterwards. FrameStarted appends a record and FramePresented completes the last one, so a
 * presentation must follow its own start. Optional hooks run after the entry is logged, and
 * onFrame's result becomes the observer's answer.
 */
#include "tests/player/show_recorder.h"

#include <algorithm>

#include "content/scene.h"
#include "engine/raster_target.h"
#include "engine/renderer.h"

namespace {
// Without pixels the count is 0. The mask drops each pixel's top byte, so clearColour must have a
// zero top byte to match; pitch counts array elements, not bytes.
int32_t DrawnPixels(const RasterTarget& target, uint32_t clearColour) {
  if (!target.pixels) return 0;
  int32_t drawn = 0;
  for (int32_t y = 0; y < target.renderHeight; ++y)
    for (int32_t x = 0; x < target.renderWidth; ++x)
      if ((target.pixels[y * target.pitch + x] & 0xFFFFFF) != clearColour) ++drawn;
  return drawn;
}
}  // namespace

void ShowRecorder::GroupLoading(int32_t group) {
  events.push_back("loading " + std::to_string(group));
}

void ShowRecorder::GroupLoaded(int32_t group) {
  events.push_back("loaded " + std::to_string(group));
  if (onGroupLoaded) onGroupLoaded(group);
}

void ShowRecorder::GroupFreed(int32_t group) {
  events.push_back("freed " + std::to_string(group));
  if (onGroupFreed) onGroupFreed(group);
}

void ShowRecorder::SegmentStarting(int32_t segment, const Scene& scene) {
  events.push_back("segment " + std::to_string(segment));
  // The index is unchecked: with the initial 12 entries, segment must be 0 to 11.
  segmentStartTicks[segment] = scene.startTick;
}

bool ShowRecorder::FrameStarted(const ShowFrame& frame) {
  const Scene& scene = frame.scene;
  // Slot 1 may be null; boxX is then 0.
  const Entity* box = scene.entities[1];
  FrameRecord record = {frame.segment,
                        frame.showTime,
                        scene.currentFrame,
                        scene.frameDelta,
                        scene.startTick,
                        box ? box->position[0] / scene.worldScale : 0.0f,
                        scene.clipTop,
                        scene.clipBottom,
                        scene.projectionScaleY,
                        frame.renderer.fogEnabled,
                        frame.renderer.zBufferInUse,
                        frame.target.depthBuffer != nullptr,
                        -1};
  // Taken before the push, so size() is this frame's index: with countPixelsEvery 3, frames 0, 3
  // and 6 are counted. Testing for > 0 first avoids a modulo by zero.
  countPixels_ = countPixelsEvery > 0 && frames.size() % countPixelsEvery == 0;
  frames.push_back(record);
  // An undrawn frame goes to onFrame here, its drawnPixels still -1; a drawn one returns true and
  // leaves the hook to FramePresented.
  return frame.drawn || !onFrame || onFrame(frames.back());
}

bool ShowRecorder::FramePresented(const ShowFrame& frame) {
  // The frame presented is the one started last: the next one starts after this report.
  FrameRecord& record = frames.back();
  if (countPixels_) record.drawnPixels = DrawnPixels(frame.target, frame.renderer.clearColour);
  return !onFrame || onFrame(record);
}

std::vector<FrameRecord> ShowRecorder::Segment(int32_t segment) const {
  std::vector<FrameRecord> found;
  std::copy_if(frames.begin(), frames.end(), std::back_inserter(found),
               [segment](const FrameRecord& frame) { return frame.segment == segment; });
  return found;
}

// Matches the whole string, so "loaded 1" does not find "loaded 10".
bool ShowRecorder::Has(const std::string& event) const {
  return std::find(events.begin(), events.end(), event) != events.end();
}
