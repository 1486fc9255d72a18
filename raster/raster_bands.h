#pragma once
// The software frame drawn by several threads at once. The frame is cut into one run of rows per thread,
// the same rows for the same thread frame after frame, so that a thread's pixels and depths stay in its
// own caches from one frame to the next; each run is cut into thin strips. A thread draws its own run
// from the top down, a band of several strips at a time, and once none is left takes the last strips of
// the thread with the most rows still undrawn, so every thread stays busy however unevenly the work lies
// over the frame (and however the machine's other processes slow a thread). A band takes a share of the
// strips still left: the first bands of a run are large, so few bands share out most of it, and as the
// run and the frame empty they shrink to one strip, so that wherever a run's owner and the others meet,
// the last bands are small and the threads run out of work close together. No band holds more than BAND_BYTES
// of pixels: a band's pixels stay in the cache while all its polygons are drawn over them, where a whole
// large frame would come from memory for every layer of polygons. A band is drawn by drawing every
// polygon's part inside it, in the queue's order, so every pixel receives the same writes in the same
// order as when one thread draws the whole frame: the picture depends neither on the bands nor on which
// thread draws which.
//
// The threads start with the bands and wait between frames: a short spin, since the draws of one frame
// follow each other closely, then asleep. A frame wakes them, the calling thread takes bands too, and
// the call returns once every band is done. A frame may also be started and finished apart, so that the
// calling thread does other work while the others draw: it takes its bands, and whatever the others
// have not yet taken, when it finishes the frame.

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

  // The strips a frame of `width` x `height` pixels is cut into: the most bands a frame of it is drawn
  // in. The cut depends on the frame's size and the thread count alone.
  int32_t StripsFor(int32_t width, int32_t height) const;

  // Calls draw(context, band) for every band of `target`, on every thread at once: `target` held to the
  // band's rows, with the span buffer of the thread that draws it. Every band runs in the caller's
  // floating-point environment. With one thread the caller draws the bands in turn; a target wider than
  // the threads were made for is drawn in one piece on the calling thread.
  void Draw(const RasterTarget& target, DrawBand draw, void* context);
  // Draw in two halves. Start hands the bands out to the other threads and returns true at once; where
  // Draw would draw on the calling thread alone (one thread, a target too wide) it draws every band
  // itself and returns false. After a true, Finish draws on the calling thread what is left and returns
  // once every band is done; `context` must last until then, and no other frame may start before.
  bool Start(const RasterTarget& target, DrawBand draw, void* context);
  void Finish();

 private:
  // Every thread but those past one per MIN_RUN_ROWS rows owns a run, cut into strips of no fewer than
  // MIN_STRIP_ROWS rows and no more than MAX_STRIPS / count of them. A band takes 1 / SHARES_PER_RUN of
  // the strips its run has left or of one thread's part of the frame's strips not yet drawn, whichever
  // is less, at least one and no more than about BAND_BYTES hold. One thread cuts its one run into
  // strips of about BAND_BYTES and draws them one by one.
  static constexpr int32_t SHARES_PER_RUN = 2, MIN_RUN_ROWS = 16, MIN_STRIP_ROWS = 4, MAX_STRIPS = 256;
  static constexpr int64_t BAND_BYTES = 512 * 1024;

  // The frame's number in the high half; the run's next strip from the top in the low 16 bits and the
  // end of its strips still undrawn in the 16 above. The owner takes from the top, others from the end,
  // and only of the frame they were woken for, so a late thread can never take a band of the next
  // frame. Every run's counters have a cache line of their own.
  struct alignas(64) Run {
    std::atomic<uint64_t> ticket{0};
  };

  // Fills tops[0 .. strips] with the first row of every strip and `height`, and runs[0 .. count] with
  // the first strip of every thread's run and the number of strips; the number of strips, and in
  // `bandStrips` the most strips a band takes.
  int32_t Cut(int32_t width, int32_t height, int32_t* tops, int32_t* runs, int32_t& bandStrips) const;
  void Work(int32_t thread);
  // Draws bands of the current frame on `thread` until none is left.
  void DrawBands(int32_t thread, uint32_t frame);
  // The strips [first, end) of a band of the thread's own run, else of the last strips of the run with
  // the most strips left: the runs are cut alike from their tops, so that is the run with the most rows
  // left.
  bool Claim(int32_t thread, uint32_t frame, int32_t& first, int32_t& end);
  // A band of the run from its top, or from its end.
  bool ClaimFrom(int32_t run, uint32_t frame, bool last, int32_t& first, int32_t& end);
  int32_t StripsLeft(int32_t run, uint32_t frame) const;

  int32_t count_;
  int32_t maxWidth_;
  std::vector<std::vector<uint32_t>> spanBuffers_;  // per thread but the caller's, which uses the target's
  std::vector<std::thread> threads_;

  Run runs_[MAX_RASTER_THREADS];
  alignas(64) std::atomic<uint32_t> frame_{0};   // the number of the frame drawn last or now
  alignas(64) std::atomic<int32_t> pending_{0};  // strips of the current frame not yet drawn
  // The most strips a band takes. Like pending_, read while a band is claimed: a late thread may see
  // the next frame's, but its claim then fails.
  std::atomic<int32_t> bandStrips_{1};
  // The job, written before a frame's number is published and read by a thread that has seen it.
  alignas(64) int32_t stripTops_[MAX_STRIPS + 1] = {};
  int32_t runFirsts_[MAX_RASTER_THREADS + 1] = {};
  RasterTarget target_;
  DrawBand draw_ = nullptr;
  void* context_ = nullptr;
  std::fenv_t environment_ = {};

  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  std::atomic<bool> stopping_{false};
};
