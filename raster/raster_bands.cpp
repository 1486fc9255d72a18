#include "raster/raster_bands.h"

#include <algorithm>
#include <chrono>

#include "platform/processors.h"  // headless: the affinity mask sizes the band threads

namespace {

// How long a thread spins for the next frame (or the caller for the last band) before it sleeps: long
// enough to bridge the gap between the draws of one frame, short against a frame's update.
constexpr auto SPIN_TIME = std::chrono::microseconds(100);

inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// Spins until done() or SPIN_TIME has passed; whether done() came true.
template <class Done>
bool SpinUntil(const Done& done) {
  const auto until = std::chrono::steady_clock::now() + SPIN_TIME;
  for (;;) {
    for (int i = 0; i < 64; ++i) {
      if (done()) return true;
      Pause();
    }
    if (std::chrono::steady_clock::now() > until) return false;
  }
}

// A run's ticket: the frame, the run's next band from the top and the end of its bands still undrawn.
uint64_t Ticket(uint32_t frame, int32_t next, int32_t end) {
  return uint64_t{frame} << 32 | static_cast<uint64_t>(end) << 16 | static_cast<uint64_t>(next);
}
uint32_t FrameOf(uint64_t ticket) {
  return static_cast<uint32_t>(ticket >> 32);
}
int32_t NextOf(uint64_t ticket) {
  return static_cast<int32_t>(ticket & 0xFFFF);
}
int32_t EndOf(uint64_t ticket) {
  return static_cast<int32_t>(ticket >> 16 & 0xFFFF);
}

}  // namespace

int32_t RasterThreadCount(int32_t requested) {
  const int32_t count = requested > 0 ? requested : UsableProcessors();
  return std::clamp(count, int32_t{1}, MAX_RASTER_THREADS);
}

RasterBands::RasterBands(int32_t count, int32_t maxWidth)
    : count_(std::clamp(count, int32_t{1}, MAX_RASTER_THREADS)), maxWidth_(maxWidth) {
  spanBuffers_.resize(static_cast<size_t>(count_ - 1));
  for (auto& buffer : spanBuffers_) buffer.resize(static_cast<size_t>(std::max(maxWidth, 1)));
  threads_.reserve(static_cast<size_t>(count_ - 1));
  for (int32_t thread = 1; thread < count_; ++thread) threads_.emplace_back(&RasterBands::Work, this, thread);
}

RasterBands::~RasterBands() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

int32_t RasterBands::Cut(int32_t width, int32_t height, int32_t* tops, int32_t* runs) const {
  height = std::max(height, 0);
  const auto mostRows = static_cast<int32_t>(
      std::clamp(BAND_BYTES / (int64_t{std::max(width, 1)} * 4), int64_t{1}, int64_t{1} << 30));
  const int32_t shares = count_ == 1 ? 1 : SHARES_PER_RUN;
  const int32_t owners = std::clamp(height / MIN_BAND_ROWS, int32_t{1}, count_);
  const int32_t mostPerRun = MAX_BANDS / count_;
  int32_t bands = 0;
  for (int32_t run = 0; run < count_; ++run) {
    runs[run] = bands;
    if (run >= owners) continue;
    int32_t top = static_cast<int32_t>(int64_t{height} * run / owners);
    const auto end = static_cast<int32_t>(int64_t{height} * (run + 1) / owners);
    const int32_t first = bands;
    do {
      tops[bands++] = top;
      const int32_t rest = end - top;
      int32_t rows = std::max(std::min(rest / shares, mostRows), MIN_BAND_ROWS);
      if (rest - rows < MIN_BAND_ROWS && rest <= mostRows) rows = rest;
      top = bands - first == mostPerRun ? end : top + std::min(rest, rows);
    } while (top < end);
  }
  runs[count_] = bands;
  tops[bands] = height;
  return bands;
}

int32_t RasterBands::BandsFor(int32_t width, int32_t height) const {
  int32_t tops[MAX_BANDS + 1], runs[MAX_RASTER_THREADS + 1];
  return Cut(width, height, tops, runs);
}

void RasterBands::Draw(const RasterTarget& target, DrawBand draw, void* context) {
  if (Start(target, draw, context)) Finish();
}

bool RasterBands::Start(const RasterTarget& target, DrawBand draw, void* context) {
  if (target.renderWidth > maxWidth_) {
    draw(context, target);
    return false;
  }
  if (count_ == 1) {
    const int32_t bands = Cut(target.renderWidth, target.renderHeight, bandTops_, runFirsts_);
    RasterTarget part = target;
    for (int32_t band = 0; band < bands; ++band) {
      part.bandTop = bandTops_[band];
      part.bandEnd = bandTops_[band + 1];
      draw(context, part);
    }
    return false;
  }
  const uint32_t frame = frame_.load(std::memory_order_relaxed) + 1;
  target_ = target;
  draw_ = draw;
  context_ = context;
  std::fegetenv(&environment_);
  const int32_t bands = Cut(target.renderWidth, target.renderHeight, bandTops_, runFirsts_);
  pending_.store(bands, std::memory_order_relaxed);
  for (int32_t run = 0; run < count_; ++run)
    runs_[run].ticket.store(Ticket(frame, runFirsts_[run], runFirsts_[run + 1]), std::memory_order_relaxed);
  frame_.store(frame, std::memory_order_release);
  {
    // A thread about to sleep has either seen the frame or is asleep when the wake-up comes.
    std::lock_guard<std::mutex> lock(mutex_);
  }
  wake_.notify_all();
  return true;
}

void RasterBands::Finish() {
  DrawBands(0, frame_.load(std::memory_order_relaxed));
  const auto done = [this] { return pending_.load(std::memory_order_acquire) == 0; };
  if (SpinUntil(done)) return;
  std::unique_lock<std::mutex> lock(mutex_);
  finished_.wait(lock, done);
}

bool RasterBands::ClaimFrom(int32_t run, uint32_t frame, bool last, int32_t& band) {
  std::atomic<uint64_t>& ticket = runs_[run].ticket;
  uint64_t seen = ticket.load(std::memory_order_acquire);
  for (;;) {
    if (FrameOf(seen) != frame) return false;
    const int32_t next = NextOf(seen), end = EndOf(seen);
    if (next >= end) return false;
    const uint64_t taken = last ? seen - (uint64_t{1} << 16) : seen + 1;
    if (ticket.compare_exchange_weak(seen, taken, std::memory_order_acq_rel, std::memory_order_acquire)) {
      band = last ? end - 1 : next;
      return true;
    }
  }
}

int32_t RasterBands::BandsLeft(int32_t run, uint32_t frame) const {
  const uint64_t seen = runs_[run].ticket.load(std::memory_order_acquire);
  return FrameOf(seen) == frame ? std::max(EndOf(seen) - NextOf(seen), 0) : 0;
}

bool RasterBands::Claim(int32_t thread, uint32_t frame, int32_t& band) {
  if (ClaimFrom(thread, frame, false, band)) return true;
  for (;;) {
    int32_t fullest = -1, most = 0;
    for (int32_t run = 0; run < count_; ++run) {
      const int32_t left = BandsLeft(run, frame);
      if (left > most) fullest = run, most = left;
    }
    if (fullest < 0) return false;
    if (ClaimFrom(fullest, frame, true, band)) return true;
  }
}

void RasterBands::DrawBands(int32_t thread, uint32_t frame) {
  bool first = true;
  int32_t band = 0;
  while (Claim(thread, frame, band)) {
    // The job stays as it is while a band of it is claimed and not yet drawn.
    if (first && thread > 0) std::fesetenv(&environment_);
    first = false;
    RasterTarget part = target_;
    part.bandTop = bandTops_[band];
    part.bandEnd = bandTops_[band + 1];
    if (thread > 0) part.spanBuffer = spanBuffers_[static_cast<size_t>(thread - 1)].data();
    draw_(context_, part);
    if (pending_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      std::lock_guard<std::mutex> lock(mutex_);
      finished_.notify_one();
    }
  }
}

void RasterBands::Work(int32_t thread) {
  uint32_t seen = 0;
  const auto woken = [&] {
    return stopping_.load(std::memory_order_relaxed) || frame_.load(std::memory_order_acquire) != seen;
  };
  for (;;) {
    if (!SpinUntil(woken)) {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, woken);
    }
    if (stopping_) return;
    seen = frame_.load(std::memory_order_acquire);
    DrawBands(thread, seen);
  }
}
