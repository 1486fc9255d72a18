#pragma once
// The software frame drawn by several threads at once. Each thread owns a horizontal band of the frame
// and draws every polygon's part inside it, in the queue's order, so every pixel receives the same
// writes in the same order as when one thread draws the whole frame: the picture does not depend on the
// number of bands. The threads start with the bands and wait between frames; a frame wakes them, the
// calling thread draws the first band itself, and the call returns once every band is done.

#include <cfenv>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/raster_target.h"

constexpr int32_t MAX_RASTER_THREADS = 16;

// The number of bands for a setting: `requested` itself (held to 1 .. MAX_RASTER_THREADS), or for 0
// every processor the process may use, up to MAX_RASTER_THREADS.
int32_t RasterThreadCount(int32_t requested);

class RasterBands {
 public:
  using DrawBand = void (*)(void* context, const RasterTarget& band);

  // `count` bands for frames up to `maxWidth` pixels wide (each band has a span buffer of that width).
  RasterBands(int32_t count, int32_t maxWidth);
  ~RasterBands();
  RasterBands(const RasterBands&) = delete;
  RasterBands& operator=(const RasterBands&) = delete;

  int32_t count() const { return count_; }

  // Calls draw(context, band) for every band of `target` at once: `target` held to the band's rows,
  // with a span buffer of its own. Every band runs in the caller's floating-point environment. A target
  // wider than the bands were made for is drawn in one piece on the calling thread.
  void Draw(const RasterTarget& target, DrawBand draw, void* context);

 private:
  void Work(int32_t band);
  RasterTarget Band(int32_t band);

  int32_t count_;
  int32_t maxWidth_;
  std::vector<std::vector<uint32_t>> spanBuffers_;  // per band but the first, which uses the target's
  std::vector<std::thread> threads_;

  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  uint64_t frame_ = 0;  // counts the frames handed out
  int32_t running_ = 0;
  bool stopping_ = false;
  RasterTarget target_;
  DrawBand draw_ = nullptr;
  void* context_ = nullptr;
  std::fenv_t environment_ = {};
};
