/*
 * Draw publishes a frame's target, callback and floating-point environment under mutex_, then
 * advances frame_ to tell the waiting Work loops there is something new. Each worker copies the
 * target and callback before unlocking and counts running_ down when done. A banded Draw waits for
 * zero, so calls to Draw must not overlap.
 */
#include "raster/raster_bands.h"

#include <algorithm>

#include "platform/processors.h"

int32_t RasterThreadCount(int32_t requested) {
  const int32_t count = requested > 0 ? requested : UsableProcessors();
  return std::clamp(count, int32_t{1}, MAX_RASTER_THREADS);
}

RasterBands::RasterBands(int32_t count, int32_t maxWidth)
    : count_(std::clamp(count, int32_t{1}, MAX_RASTER_THREADS)), maxWidth_(maxWidth) {
  spanBuffers_.resize(static_cast<size_t>(count_));
  for (auto& buffer : spanBuffers_) buffer.resize(static_cast<size_t>(std::max(maxWidth, 1)));
  threads_.reserve(static_cast<size_t>(count_ - 1));
  // Started in the body because Work uses mutex_, wake_ and frame_, which are declared after
  // threads_ and so constructed later.
  for (int32_t band = 1; band < count_; ++band) threads_.emplace_back(&RasterBands::Work, this, band);
}

RasterBands::~RasterBands() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

RasterTarget RasterBands::Band(int32_t band) {
  RasterTarget part = target_;
  const int64_t height = std::max(target_.renderHeight, 0);
  // Neighbouring bands compute the same boundary, so no row is skipped or drawn twice: 100 rows in
  // 3 bands give 0-33, 33-66 and 66-100.
  part.bandTop = static_cast<int32_t>(height * band / count_);
  part.bandEnd = static_cast<int32_t>(height * (band + 1) / count_);
  if (band > 0) part.spanBuffer = spanBuffers_[static_cast<size_t>(band)].data();
  return part;
}

void RasterBands::Draw(const RasterTarget& target, DrawBand draw, void* context) {
  if (count_ == 1 || target.renderWidth > maxWidth_) {
    draw(context, target);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    target_ = target;
    draw_ = draw;
    context_ = context;
    std::fegetenv(&environment_);
    running_ = count_ - 1;
    ++frame_;
  }
  wake_.notify_all();
  draw(context, Band(0));
  std::unique_lock<std::mutex> lock(mutex_);
  finished_.wait(lock, [this] { return running_ == 0; });
}

void RasterBands::Work(int32_t band) {
  // Starting at 0, not at frame_, lets a thread that first runs after the opening Draw still see
  // frame 1 as new.
  uint64_t drawn = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || frame_ != drawn; });
    if (stopping_) return;
    drawn = frame_;
    const RasterTarget part = Band(band);
    const DrawBand draw = draw_;
    void* const context = context_;
    std::fesetenv(&environment_);
    lock.unlock();
    draw(context, part);
    lock.lock();
    if (--running_ == 0) finished_.notify_one();
  }
}
