// The band scheduler: in every frame each row of the target is handed out exactly once, whatever the
// number of threads and bands, frame after frame (a thread that comes late must not take a band of the
// next frame), and however slow some threads are (the others take bands of their rows), every band on a
// span buffer no other band uses at the same time, and in the caller's floating-point environment.

#include "raster/raster_bands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <chrono>
#include <thread>
#include <vector>

namespace {

struct Recorder {
  std::vector<std::atomic<int32_t>> rowDraws;  // per row, the draws of the current frame
  std::atomic<int32_t> spanBufferClashes{0}, wrongEnvironment{0}, bands{0};
  // Which threads take their time over every band: none, the caller or all others.
  enum Slow { NONE, CALLER, WORKERS } slow = NONE;
  const std::thread::id caller = std::this_thread::get_id();
  explicit Recorder(int32_t height, Slow slow = NONE) : rowDraws(static_cast<size_t>(height)), slow(slow) {}

  static void Draw(void* context, const RasterTarget& band) {
    auto& r = *static_cast<Recorder*>(context);
    if (r.slow != NONE && (r.slow == CALLER) == (std::this_thread::get_id() == r.caller))
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    r.bands++;
    if (std::fegetround() != FE_UPWARD) r.wrongEnvironment++;
    // One band alone is the whole target, which reaches below its last row.
    const int32_t end = std::min(band.bandEnd, band.renderHeight);
    for (int32_t y = band.bandTop; y < end; ++y) r.rowDraws[static_cast<size_t>(y)]++;
    // A buffer shared with a band drawn at the same time would see the other band's mark.
    const auto mark = static_cast<uint32_t>(band.bandTop + 1);
    for (int32_t x = 0; x < band.renderWidth; ++x) band.spanBuffer[x] = mark;
    for (int32_t x = 0; x < band.renderWidth; ++x)
      if (band.spanBuffer[x] != mark) r.spanBufferClashes++;
  }
};

constexpr int32_t WIDTH = 64;

// Draws `frames` frames of `height` rows, checking that every row is drawn once in each.
void DrawFramesOnce(RasterBands& bands, int32_t height, int frames, Recorder::Slow slow) {
  std::vector<uint32_t> pixels(static_cast<size_t>(WIDTH * height)), spanBuffer(WIDTH);
  RasterTarget target;
  target.pixels = pixels.data();
  target.spanBuffer = spanBuffer.data();
  target.renderWidth = target.pitch = WIDTH;
  target.renderHeight = height;
  Recorder recorder(height, slow);
  const int previous = std::fegetround();
  std::fesetround(FE_UPWARD);
  for (int frame = 0; frame < frames; ++frame) {
    recorder.bands = 0;
    bands.Draw(target, Recorder::Draw, &recorder);
    // Bands are made of whole strips; one thread draws each strip as a band.
    if (bands.count() == 1)
      EXPECT_EQ(recorder.bands, bands.StripsFor(WIDTH, height));
    else
      EXPECT_LE(recorder.bands, bands.StripsFor(WIDTH, height));
    for (auto& draws : recorder.rowDraws) ASSERT_EQ(draws.exchange(0), 1) << "frame " << frame;
  }
  std::fesetround(previous);
  EXPECT_EQ(recorder.spanBufferClashes, 0);
  EXPECT_EQ(recorder.wrongEnvironment, 0);
}

TEST(RasterBandsTest, EveryRowIsDrawnOncePerFrameByAnyNumberOfThreads) {
  for (const int32_t threads : {1, 2, 3, 8, 16}) {
    RasterBands bands(threads, WIDTH);
    for (const int32_t height : {1, 15, 16, 17, 117, 1080}) {
      SCOPED_TRACE(testing::Message() << threads << " threads, " << height << " rows");
      DrawFramesOnce(bands, height, 200, Recorder::NONE);
      if (threads > 1 && height >= 16 * threads) {
        EXPECT_GT(bands.StripsFor(WIDTH, height), threads);
      }
    }
  }
}

// A thread that lags (a slow caller, or every thread but the caller) has the last bands of its rows
// taken by the others, while it still takes its next from the top: the two ends meet without a band
// drawn twice or left out.
TEST(RasterBandsTest, EveryRowIsDrawnOnceWhenSomeThreadsLag) {
  for (const auto slow : {Recorder::CALLER, Recorder::WORKERS}) {
    for (const int32_t threads : {2, 3, 8}) {
      RasterBands bands(threads, WIDTH);
      for (const int32_t height : {17, 117, 1080}) {
        SCOPED_TRACE(testing::Message() << (slow == Recorder::CALLER ? "caller" : "workers") << " slow, "
                                        << threads << " threads, " << height << " rows");
        DrawFramesOnce(bands, height, 5, slow);
      }
    }
  }
}

// A target far larger than any screen still has every row drawn once: so wide that its bands stop at
// their fewest rows, and so tall that the last band of every thread's rows takes whatever the most bands
// the scheduler holds leave, on one thread as on many. The scheduler never touches the pixels.
TEST(RasterBandsTest, AHugeTargetIsDrawnWhole) {
  constexpr int32_t WIDE = 1 << 15, HEIGHT = 1 << 22;
  std::vector<uint32_t> spanBuffer(WIDE);
  RasterTarget target;
  target.spanBuffer = spanBuffer.data();
  target.renderWidth = target.pitch = WIDE;
  target.renderHeight = HEIGHT;
  for (const int32_t threads : {1, MAX_RASTER_THREADS}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    RasterBands bands(threads, WIDE);
    EXPECT_GT(bands.StripsFor(WIDE, HEIGHT), 1);
    Recorder recorder(HEIGHT);
    const int previous = std::fegetround();
    std::fesetround(FE_UPWARD);
    bands.Draw(target, Recorder::Draw, &recorder);
    std::fesetround(previous);
    EXPECT_LE(recorder.bands, bands.StripsFor(WIDE, HEIGHT));
    EXPECT_EQ(recorder.wrongEnvironment, 0);
    for (auto& draws : recorder.rowDraws) ASSERT_EQ(draws.load(), 1);
  }
}

}  // namespace
