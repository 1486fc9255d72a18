// A draw-order track built from a scene changes nothing the scene shows: played with and without the
// track, with the fixed-step clock and with the real-time clock landing between frames, every frame
// commits the same mesh polygons.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

#include "content/scene.h"
#include "content/texture_stage.h"
#include "engine/commit_listener.h"
#include "engine/order_track_builder.h"
#include "engine/order_track_format.h"
#include "engine/raster_target.h"
#include "engine/renderer.h"
#include "images/mul_table.h"
#include "platform/message_box.h"
#include "platform/tick_clock.h"
#include "tests/engine/generated_scene.h"

namespace {
struct Recorder final : MeshCommitListener {
  std::set<uint32_t> numbers;
  void MeshPolygonCommitted(uint32_t number) override { numbers.insert(number); }
};

// A loaded scene ready to play, optionally with a track.
struct Player {
  RasterTarget target;
  VirtualClock clock;
  Renderer renderer;
  Scene scene;
  Recorder recorder;

  Player(const std::string& name, bool realTime) {
    target.SetRenderSize(640, 480, 32);
    renderer.rasterTarget = &target;
    renderer.tickClock = &clock;
    renderer.realTimeClock = realTime;
    scene.Configure(renderer, 1.0f, 128.0f);
    EXPECT_TRUE(scene.Load(name.c_str()));
    renderer.Reserve(scene, false);
    renderer.AllocateBuffers(1);
    scene.commitListener = &recorder;
    scene.ResetClock(true, 0);
    scene.Activate();
  }
  ~Player() {
    scene.Release();
    renderer.ReleaseTextureList();
  }
  void Attach(const std::vector<uint8_t>& track) {
    scene.orderTrack = new uint8_t[track.size()];
    std::memcpy(scene.orderTrack, track.data(), track.size());
    scene.orderTrackSize = static_cast<uint32_t>(track.size());
    scene.hasOrderTrack = true;
    scene.ResetClock(true, 0);
  }
  // The mesh polygons committed by each of `frames` frames (advance, then update, as the show does),
  // with the ticks going on by `milliseconds` per frame.
  std::vector<std::set<uint32_t>> Play(int frames, uint32_t milliseconds) {
    std::vector<std::set<uint32_t>> committed;
    for (int i = 0; i < frames; ++i) {
      clock.Advance(milliseconds);
      renderer.BeginFrame(true);
      scene.AdvanceClock(true);
      recorder.numbers.clear();
      scene.Update();
      renderer.ResetQueue();
      committed.push_back(recorder.numbers);
    }
    return committed;
  }
};

struct TrackBuild : testing::Test {
  GeneratedFiles files;
  std::string scene;
  MessageBoxHandler previous = SetMessageBoxHandler([](const char*, const char*) {});
  RenderContext defaults;

  void SetUp() override {
    BuildMulTable();
    LoadDefaultMaps(defaults);
    scene = WritePanningScene(files, {.extras = true});
  }
  void TearDown() override {
    FreeDefaultMaps();
    SetMessageBoxHandler(previous);
  }

  OrderTrackBuild Build() {
    Player builder(scene, false);
    OrderTrackBuild build;
    std::string error;
    EXPECT_TRUE(BuildOrderTrack(builder.scene, build, error)) << error;
    return build;
  }
};

TEST_F(TrackBuild, ListsWhatEachWindowShowsAndNothingElse) {
  const OrderTrackBuild build = Build();
  // 120 frames sampled every half frame; windows: frames 0..40, then every 40.
  EXPECT_EQ(build.samples, 240u);
  ASSERT_EQ(build.windows.size(), 3u);
  size_t total = 0;
  for (const auto& window : build.windows) {
    EXPECT_TRUE(std::is_sorted(window.begin(), window.end()));
    EXPECT_FALSE(window.empty());
    total += window.size();
  }
  // The camera pans along the row: no window sees every box.
  for (const auto& window : build.windows) EXPECT_LT(window.size(), 12u * 6 + 6);
  EXPECT_GT(total, 0u);
}

struct ClockCase {
  bool realTime;
  uint32_t milliseconds;  // per frame, for the real-time clock
  int frames;
};

class TrackRoundTrip : public TrackBuild, public testing::WithParamInterface<ClockCase> {};

TEST_P(TrackRoundTrip, CommitsTheSamePolygonsWithAndWithoutTheTrack) {
  const std::vector<uint8_t> track = EncodeOrderTrack(Build().windows);
  const ClockCase& c = GetParam();
  Player without(scene, c.realTime), with(scene, c.realTime);
  with.Attach(track);
  const auto expected = without.Play(c.frames, c.milliseconds);
  const auto actual = with.Play(c.frames, c.milliseconds);
  size_t drawn = 0;
  for (int i = 0; i < c.frames; ++i) {
    EXPECT_EQ(actual[i], expected[i]) << "frame " << i;
    drawn += expected[i].size();
  }
  EXPECT_GT(drawn, 0u);
}

// The fixed-step clock over two loops of the scene; the real-time clock at rates that land between
// frames and across the wrap.
INSTANTIATE_TEST_SUITE_P(Clocks, TrackRoundTrip,
                         testing::Values(ClockCase{false, 0, 250}, ClockCase{true, 17, 400},
                                         ClockCase{true, 29, 220}, ClockCase{true, 61, 120}));

TEST_F(TrackBuild, SceneWithoutFramesIsRefused) {
  Player builder(scene, false);
  builder.scene.lastFrame = builder.scene.firstFrame;
  OrderTrackBuild build;
  std::string error;
  EXPECT_FALSE(BuildOrderTrack(builder.scene, build, error));
  EXPECT_FALSE(error.empty());
}
}  // namespace
