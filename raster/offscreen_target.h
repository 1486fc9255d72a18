#pragma once
// A FrameTarget that owns its frame in memory: for the tests, the benchmarks and the offline tools
// (capture, render), which read the finished pixels instead of showing them. It also owns the span
// buffer of the general filler.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/frame_target.h"

struct RasterTarget;

class OffscreenTarget final : public FrameTarget {
 public:
  // A frame of width x height pixels, rows `pitch` pixels apart (at least width; 0 means width).
  OffscreenTarget(int32_t width, int32_t height, int32_t pitch = 0);

  // Gives `target` this frame's size (and layout scale factors), pixels, pitch and span buffer.
  void Attach(RasterTarget& target);

  void BeginFrame(bool clear, uint32_t clearColour, RasterTarget& target) override;
  void Present() override { ++presentedFrames_; }

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  int32_t pitch() const { return pitch_; }
  uint32_t* pixels() { return pixels_.data(); }
  const uint32_t* pixels() const { return pixels_.data(); }
  uint32_t Pixel(int32_t x, int32_t y) const { return pixels_[static_cast<size_t>(y) * pitch_ + x]; }
  uint32_t presentedFrames() const { return presentedFrames_; }

 private:
  int32_t width_, height_, pitch_;
  std::vector<uint32_t> pixels_;
  std::vector<uint32_t> spanBuffer_;
  uint32_t presentedFrames_ = 0;
};
