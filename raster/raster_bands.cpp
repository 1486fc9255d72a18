#include "raster/raster_bands.h"

#include <algorithm>
#include <chrono>

#include "platform/processors.h"  // headless: the affinity mask sizes the band threads

namespace {

// How long a thread spins for the next frame (or the caller for the last band) before it sleeps: long
// enough to bridge the gap between the draws of one frame, short against a frame's update.
constexpr auto SPIN_TIME = std::chrono::microseconds(100);

// Tells the processor that the thread is only waiting, which leaves more of the core to a thread that
// shares it.
inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  __asm__ __volatile__("yield");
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

// A run's ticket: the frame, the run's next strip from the top and the end of its strips still undrawn.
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

int32_t RasterBands::Cut(int32_t width, int32_t height, int32_t* tops, int32_t* runs,
                         int32_t& bandStrips) const {
  height = std::max(height, 0);
  const auto mostRows = static_cast<int64_t>(
      std::clamp(BAND_BYTES / (int64_t{std::max(width, 1)} * 4), int64_t{1}, int64_t{1} << 30));
  const int32_t owners = count_ == 1 ? 1 : std::clamp(height / MIN_RUN_ROWS, int32_t{1}, count_);
  const int64_t runRows = std::max(height / owners, 1);  // the shortest run's
  // One thread's strips are its bands; many threads make their bands of thin strips.
  const int64_t wanted = count_ == 1 ? (runRows + mostRows - 1) / mostRows : runRows / MIN_STRIP_ROWS;
  const auto strips = static_cast<int32_t>(std::clamp(wanted, int64_t{1}, int64_t{MAX_STRIPS / count_}));
  bandStrips = static_cast<int32_t>(
      std::clamp((2 * mostRows * strips + runRows) / (2 * runRows), int64_t{1}, int64_t{strips}));
  int32_t cut = 0;
  for (int32_t run = 0; run < count_; ++run) {
    runs[run] = cut;
    if (run >= owners) continue;
    const int64_t top = int64_t{height} * run / owners, rows = int64_t{height} * (run + 1) / owners - top;
    for (int32_t strip = 0; strip < strips; ++strip)
      tops[cut++] = static_cast<int32_t>(top + rows * strip / strips);
  }
  runs[count_] = cut;
  tops[cut] = height;
  return cut;
}

int32_t RasterBands::StripsFor(int32_t width, int32_t height) const {
  int32_t tops[MAX_STRIPS + 1], runs[MAX_RASTER_THREADS + 1], bandStrips = 0;
  return Cut(width, height, tops, runs, bandStrips);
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
    int32_t bandStrips = 1;
    const int32_t strips = Cut(target.renderWidth, target.renderHeight, stripTops_, runFirsts_, bandStrips);
    RasterTarget part = target;
    for (int32_t strip = 0; strip < strips; ++strip) {
      part.bandTop = stripTops_[strip];
      part.bandEnd = stripTops_[strip + 1];
      draw(context, part);
    }
    return false;
  }
  const uint32_t frame = frame_.load(std::memory_order_relaxed) + 1;
  target_ = target;
  draw_ = draw;
  context_ = context;
  std::fegetenv(&environment_);
  int32_t bandStrips = 1;
  const int32_t strips = Cut(target.renderWidth, target.renderHeight, stripTops_, runFirsts_, bandStrips);
  bandStrips_.store(bandStrips, std::memory_order_relaxed);
  pending_.store(strips, std::memory_order_relaxed);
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

bool RasterBands::ClaimFrom(int32_t run, uint32_t frame, bool last, int32_t& first, int32_t& end) {
  std::atomic<uint64_t>& ticket = runs_[run].ticket;
  uint64_t seen = ticket.load(std::memory_order_acquire);
  for (;;) {
    if (FrameOf(seen) != frame) return false;
    const int32_t next = NextOf(seen), stop = EndOf(seen);
    if (next >= stop) return false;
    // A share of what the run has left, and of what each thread would have left if they shared it all
    // out evenly: the bands shrink as the frame runs out of work, wherever it is left.
    const int32_t left = std::min(stop - next, pending_.load(std::memory_order_relaxed) / count_);
    const int32_t strips =
        std::clamp(left / SHARES_PER_RUN, int32_t{1}, bandStrips_.load(std::memory_order_relaxed));
    first = last ? stop - strips : next;
    end = first + strips;
    const uint64_t taken = last ? Ticket(frame, next, first) : Ticket(frame, end, stop);
    if (ticket.compare_exchange_weak(seen, taken, std::memory_order_acq_rel, std::memory_order_acquire))
      return true;
  }
}

int32_t RasterBands::StripsLeft(int32_t run, uint32_t frame) const {
  const uint64_t seen = runs_[run].ticket.load(std::memory_order_acquire);
  return FrameOf(seen) == frame ? std::max(EndOf(seen) - NextOf(seen), 0) : 0;
}

bool RasterBands::Claim(int32_t thread, uint32_t frame, int32_t& first, int32_t& end) {
  if (ClaimFrom(thread, frame, false, first, end)) return true;
  for (;;) {
    int32_t fullest = -1, most = 0;
    for (int32_t run = 0; run < count_; ++run) {
      const int32_t left = StripsLeft(run, frame);
      if (left > most) fullest = run, most = left;
    }
    if (fullest < 0) return false;
    if (ClaimFrom(fullest, frame, true, first, end)) return true;
  }
}

void RasterBands::DrawBands(int32_t thread, uint32_t frame) {
  bool entered = false;
  int32_t first = 0, end = 0;
  while (Claim(thread, frame, first, end)) {
    // The job stays as it is while a band of it is claimed and not yet drawn.
    if (!entered && thread > 0) std::fesetenv(&environment_);
    entered = true;
    RasterTarget part = target_;
    part.bandTop = stripTops_[first];
    part.bandEnd = stripTops_[end];
    if (thread > 0) part.spanBuffer = spanBuffers_[static_cast<size_t>(thread - 1)].data();
    draw_(context_, part);
    if (pending_.fetch_sub(end - first, std::memory_order_acq_rel) == end - first) {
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
