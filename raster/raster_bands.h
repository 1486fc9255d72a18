#pragma once
// The software frame drawn by several threads at once. The frame is cut into horizontal bands, several
// per thread, and each thread takes the next band still undrawn until none is left. The bands shrink
// from the top of the frame down: the first are large, so that few bands share out most of the frame,
// and the last are small, so that the threads run out of work close together. No band holds more than
// BAND_BYTES of pixels, one thread's frame included: a band's pixels stay in the cache while all its
// polygons are drawn over them, where a whole large frame would come from memory for every layer of
// polygons. A band is drawn by
// drawing every polygon's part inside it, in the queue's order, so every pixel receives the same writes
// in the same order as when one thread draws the whole frame: the picture depends neither on the number
// of bands nor on which thread draws which. Taking bands as they come keeps every thread busy however
// unevenly the work lies over the frame (and however the machine's other processes slow a thread).
//
// The threads start with the bands and wait between frames: a short spin, since the draws of one frame
// follow each other closely, then asleep. A frame wakes them, the calling thread takes bands too, and
// the call returns once every band is done.

#include <atomic>
#include <cfenv>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/raster_target.h"

constexpr int32_t MAX_RASTER_THREADS = 16;

// The number of threads for a setting: `requested` itself (held to 1 .. MAX_RASTER_THREADS), or for 0
// every processor the process may use, up to MAX_RASTER_THREADS.
int32_t RasterThreadCount(int32_t requested);

class RasterBands {
 public:
  using DrawBand = void (*)(void* context, const RasterTarget& band);

  // `count` threads (the caller's among them) for frames up to `maxWidth` pixels wide (each thread has
  // a span buffer of that width).
  RasterBands(int32_t count, int32_t maxWidth);
  ~RasterBands();
  RasterBands(const RasterBands&) = delete;
  RasterBands& operator=(const RasterBands&) = delete;

  int32_t count() const { return count_; }

  // The bands a frame of `width` x `height` pixels is cut into, none under MIN_BAND_ROWS rows but the
  // last. The cut depends on the frame's size and the thread count alone.
  int32_t BandsFor(int32_t width, int32_t height) const;

  // Calls draw(context, band) for every band of `target`, on every thread at once: `target` held to the
  // band's rows, with the span buffer of the thread that draws it. Every band runs in the caller's
  // floating-point environment. With one thread the caller draws the bands in turn; a target wider than
  // the threads were made for is drawn in one piece on the calling thread.
  void Draw(const RasterTarget& target, DrawBand draw, void* context);

 private:
  // Each band takes 1 / (SHARES_PER_THREAD * count) of the rows still left, no more than BAND_BYTES
  // hold and no fewer than MIN_BAND_ROWS; past MAX_BANDS - 1 bands the last takes the rest.
  static constexpr int32_t SHARES_PER_THREAD = 2, MIN_BAND_ROWS = 16, MAX_BANDS = 256;
  static constexpr int64_t BAND_BYTES = 512 * 1024;

  // Fills tops[0 .. bands] with the first row of every band and `height`; the number of bands.
  int32_t Cut(int32_t width, int32_t height, int32_t* tops) const;
  void Work(int32_t thread);
  // Draws bands of the current frame on `thread` until none is left.
  void DrawBands(int32_t thread, uint32_t frame);
  bool Claim(uint32_t frame, int32_t& band);

  int32_t count_;
  int32_t maxWidth_;
  std::vector<std::vector<uint32_t>> spanBuffers_;  // per thread but the caller's, which uses the target's
  std::vector<std::thread> threads_;

  // The frame's number in the high half, the next band to hand out in the low half: a thread claims a
  // band of the frame it was woken for only, so a late thread can never take a band of the next frame.
  // The counters the threads write have cache lines of their own.
  alignas(64) std::atomic<uint64_t> next_{0};
  alignas(64) std::atomic<int32_t> pending_{0};  // bands of the current frame not yet drawn
  // The job, written before a frame's number is published and read after a band of it is claimed.
  alignas(64) std::atomic<int32_t> bands_{1};
  int32_t bandTops_[MAX_BANDS + 1] = {};
  RasterTarget target_;
  DrawBand draw_ = nullptr;
  void* context_ = nullptr;
  std::fenv_t environment_ = {};

  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  std::atomic<bool> stopping_{false};
};
