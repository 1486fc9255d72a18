/*
 * Plays a scene in half-frame steps and gathers the polygon numbers committed in each window. For
 * every sample it sets the clock fields, runs an update with a Collector installed as the scene's
 * listener, and marks the numbers in one bit list per window. The bit lists become number lists at
 * the end. The scene's previous listener goes back on both ways out once it has been replaced.
 */
#include "engine/order_track_builder.h"

#include <algorithm>
#include <cmath>

#include "content/scene.h"
#include "engine/commit_listener.h"
#include "engine/order_track_format.h"
#include "engine/renderer.h"

namespace {
constexpr double SAMPLE_STEP = 0.5;          // track frames between samples
constexpr uint32_t LARGEST_NUMBER = 0xFFFF;  // polygon numbers are 16-bit in the file

struct Collector final : MeshCommitListener {
  std::vector<uint32_t> numbers;
  void MeshPolygonCommitted(uint32_t number) override { numbers.push_back(number); }
};

// The record the player reads at `elapsed` track frames after a restart: track time starts at -1 and
// the record moves on each time it reaches 40.
size_t WindowAt(double elapsed) {
  // The first window is one frame longer: elapsed 40.5 is still window 0, 41 begins window 1 and
  // 81 window 2.
  const double trackTime = elapsed - 1.0;
  return trackTime < ORDER_TRACK_WINDOW ? 0 : static_cast<size_t>(std::floor(trackTime / ORDER_TRACK_WINDOW));
}
}  // namespace

bool BuildOrderTrack(Scene& scene, OrderTrackBuild& build, std::string& error,
                     TrackSampleObserver* observer) {
  // Written as negations so that NaN is refused too.
  if (!(scene.frameStep > 0.0f) || !(scene.lastFrame > scene.firstFrame)) {
    error = "the scene has no frames to play (its frame range or frame step is empty)";
    return false;
  }
  Renderer& r = *static_cast<Renderer*>(scene.renderer);
  Collector collector;
  MeshCommitListener* previous = scene.commitListener;
  scene.commitListener = &collector;
  scene.ResetClock(false, 0);
  std::vector<std::vector<bool>> listed;
  // Frames 0 to 100 at a step of 2 last 50 track frames.
  const double lastElapsed = (scene.lastFrame - scene.firstFrame) / scene.frameStep;
  build = {};
  for (uint32_t sample = 0;; ++sample) {
    const double elapsed = SAMPLE_STEP * sample;
    if (!(elapsed < lastElapsed)) break;
    scene.currentFrame = static_cast<float>(scene.firstFrame + elapsed * scene.frameStep);
    scene.frameDelta = sample ? static_cast<float>(SAMPLE_STEP * scene.frameStep) : 0.0f;
    collector.numbers.clear();
    r.BeginFrame(true);
    scene.Update();
    if (observer) observer->Sampled(scene);
    // Emptied only after the observer has seen it, and before the next sample queues its own
    // polygons.
    r.ResetQueue();
    ++build.samples;
    // Capped at the window where play ends, so the half frame of margin cannot add a record beyond
    // it.
    const size_t last = std::min(WindowAt(elapsed + SAMPLE_STEP), WindowAt(lastElapsed));
    // Grown even when no polygon was committed: a window without polygons still needs its record,
    // or later ones would play too early.
    if (listed.size() <= last) listed.resize(last + 1);
    for (uint32_t number : collector.numbers) {
      if (number > LARGEST_NUMBER) {
        scene.commitListener = previous;
        error = "the scene numbers more than 65536 mesh polygons; a track cannot list them";
        return false;
      }
      // A sample at 41 marks window 0 (from 40.5) and window 1 (up to 41.5).
      for (size_t window = WindowAt(std::max(elapsed - SAMPLE_STEP, 0.0)); window <= last; ++window) {
        if (listed[window].size() <= number) listed[window].resize(number + 1);
        listed[window][number] = true;
      }
    }
  }
  scene.commitListener = previous;
  for (const std::vector<bool>& window : listed) {
    std::vector<uint16_t>& numbers = build.windows.emplace_back();
    // Reading the bits in index order gives ascending numbers without duplicates, as the player's
    // forward-only cursor needs.
    for (uint32_t number = 0; number < window.size(); ++number)
      if (window[number]) numbers.push_back(static_cast<uint16_t>(number));
  }
  return true;
}
