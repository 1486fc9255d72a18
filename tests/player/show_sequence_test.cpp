// The show's timeline run through the library with a virtual clock, as capture and the benchmarks run
// it: groups, segments and their clock resets, the gaps and their waits, the stops, segment 5's letterbox
// and fog, the order of update and clock advance, the music calls, and the range of an offline run.

#include "driver/show_sequence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/offline_show.h"
#include "images/mul_table.h"
#include "platform/message_box.h"
#include "tests/player/show_recorder.h"
#include "tests/player/test_show.h"

namespace {
constexpr uint32_t START = 5000;  // the virtual clock's tick when the show starts: times are relative

struct ShowSequenceTest : testing::Test {
  void SetUp() override {
    data.Mount();
    BuildMulTable();
    previousHandler = SetMessageBoxHandler([this](const char* text, const char* caption) {
      messages.push_back(std::string(caption) + ": " + text);
    });
  }
  void TearDown() override { SetMessageBoxHandler(std::move(previousHandler)); }

  // Runs the show offline at `framesPerSecond`, recorded.
  void Run(OfflineShowOptions options = {}) {
    show = std::make_unique<OfflineShow>(options);
    show->clock.now = START;
    script(*show);
    show->Run(&recorder);
  }

  WindowEvent Key(WindowKey key, bool alt = false) { return {WINDOW_KEY_DOWN, key, alt, 0, 0}; }

  TestShow data;
  MessageBoxHandler previousHandler;
  std::vector<std::string> messages;
  ShowRecorder recorder;
  std::unique_ptr<OfflineShow> show;
  std::function<void(OfflineShow&)> script = [](OfflineShow&) {};
};

OfflineShowOptions AtRate(uint32_t framesPerSecond) {
  OfflineShowOptions options;
  options.width = 160;
  options.height = 120;
  options.framesPerSecond = framesPerSecond;
  return options;
}

TEST_F(ShowSequenceTest, ElevenSegmentsInFourGroupsToTheEnd) {
  recorder.countPixelsEvery = 50;
  Run(AtRate(10));
  EXPECT_EQ(recorder.events, (std::vector<std::string>{
                                 "loading 1", "loaded 1", "segment 1",  "segment 2", "segment 3", "freed 1",
                                 "loading 2", "loaded 2", "segment 4",  "segment 5", "segment 6", "freed 2",
                                 "loading 3", "loaded 3", "segment 7",  "segment 8", "segment 9", "freed 3",
                                 "loading 4", "loaded 4", "segment 10", "segment 11"}));
  // Each segment's frames lie between its clock reset and its end; the gaps show nothing new.
  const uint32_t starts[] = {0, 24000, 37000, 45000, 73000, 96000, 103000, 131000, 147000, 167000, 200000};
  const uint32_t ends[] = {24000, 37000, 39000, 73000, 96000, 97500, 131000, 147000, 166000, 200000, 210000};
  for (int32_t segment = 1; segment <= SHOW_SEGMENT_COUNT; ++segment) {
    SCOPED_TRACE(segment);
    const std::vector<FrameRecord> frames = recorder.Segment(segment);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front().showTime, starts[segment - 1]);
    EXPECT_LT(frames.back().showTime, ends[segment - 1]);
    EXPECT_EQ(frames.size(), (ends[segment - 1] - starts[segment - 1] + 99) / 100);
  }
  EXPECT_EQ(show->display.frame().presentedFrames(), recorder.frames.size());
  // The loaded scenes drew their boxes; the missing ones play as empty scenes.
  for (const FrameRecord& frame : recorder.frames) {
    if (frame.drawnPixels < 0) continue;
    if (frame.segment <= 5)
      EXPECT_GT(frame.drawnPixels, 0) << "segment " << frame.segment << " at " << frame.showTime;
    else
      EXPECT_EQ(frame.drawnPixels, 0) << "segment " << frame.segment << " at " << frame.showTime;
  }
  EXPECT_EQ(messages, std::vector<std::string>{});
  // Shut down: window gone with the cursor shown, music freed, the show stopped.
  EXPECT_FALSE(show->window.IsOpen());
  EXPECT_EQ(show->window.createCount, 1);
  EXPECT_EQ(show->window.title, "BRAXEN/QUILMOR' Lumavo [from OLDUR]");
  EXPECT_TRUE(show->window.cursorVisible);
  EXPECT_FALSE(show->music.playing());
  EXPECT_FALSE(show->settings.showRunning);
}

TEST_F(ShowSequenceTest, ScenesRestartAtTheirScheduledTicks) {
  OfflineShowOptions options = AtRate(5);
  Run(options);
  const uint32_t resets[] = {0, 24000, 37000, 45000, 73000, 96000, 103000, 131000, 147000, 167000, 200000};
  for (int32_t segment = 1; segment <= SHOW_SEGMENT_COUNT; ++segment)
    EXPECT_EQ(recorder.segmentStartTicks[segment], static_cast<float>(START + resets[segment - 1]))
        << segment;
}

TEST_F(ShowSequenceTest, EscapeStopsAfterTheCurrentFrame) {
  script = [this](OfflineShow& run) { run.window.Schedule(START + 30000, Key(KEY_ESCAPE)); };
  Run(AtRate(10));
  ASSERT_FALSE(recorder.frames.empty());
  // The clock moves on to the next frame before the frame's messages are pumped: the key at 30000 is
  // taken by the messages of the frame presented at 29900, which is the last.
  EXPECT_EQ(recorder.frames.back().showTime, 29900u);
  EXPECT_EQ(recorder.frames.back().segment, 2);
  EXPECT_FALSE(recorder.Has("segment 3"));
  EXPECT_FALSE(recorder.Has("freed 1"));  // scenes 1 to 3 go in the shut-down
  EXPECT_FALSE(recorder.Has("loading 2"));
  EXPECT_EQ(show->settings.showState, SHOW_STOP);
  EXPECT_FALSE(show->window.IsOpen());
}

TEST_F(ShowSequenceTest, OtherKeysDoNothing) {
  script = [this](OfflineShow& run) {
    run.window.Schedule(START + 1000, Key(KEY_OTHER));
    run.window.Schedule(START + 1000, Key(KEY_RETURN));
    run.window.Schedule(START + 1000, Key(KEY_F4));
  };
  OfflineShowOptions options = AtRate(10);
  options.to = 3000;
  Run(options);
  EXPECT_EQ(recorder.frames.back().showTime, 2900u);
  EXPECT_TRUE(show->window.createCount == 1 && show->window.placeCount == 0);
}

TEST_F(ShowSequenceTest, ClosingTheWindowStopsLikeEscape) {
  script = [this](OfflineShow& run) {
    run.window.Schedule(START + 50000, {WINDOW_CLOSE, KEY_OTHER, false, 0, 0});
  };
  Run(AtRate(10));
  EXPECT_EQ(recorder.frames.back().showTime, 49900u);
  EXPECT_EQ(recorder.frames.back().segment, 4);
  EXPECT_FALSE(recorder.Has("segment 5"));
  EXPECT_EQ(show->settings.showState, SHOW_STOP);
  EXPECT_FALSE(show->window.IsOpen());
}

TEST_F(ShowSequenceTest, AltF4ClosesTheWindow) {
  script = [this](OfflineShow& run) { run.window.Schedule(START + 2000, Key(KEY_F4, true)); };
  Run(AtRate(10));
  EXPECT_EQ(recorder.frames.back().showTime, 1900u);
  EXPECT_FALSE(show->window.IsOpen());
}

TEST_F(ShowSequenceTest, SegmentsThreeAndSixUpdateBeforeTheirClockAdvances) {
  OfflineShowOptions options = AtRate(25);
  options.to = 97500;
  Run(options);
  // The box slides with the scene frame: its position tells which frame the update evaluated.
  for (int32_t segment : {1, 3, 4}) {
    SCOPED_TRACE(segment);
    const std::vector<FrameRecord> frames = recorder.Segment(segment);
    ASSERT_GT(frames.size(), 10u);
    for (size_t k = 1; k < 10; ++k) {
      const FrameRecord& frame = frames[k];
      const double evaluated = segment == 3 ? frame.currentFrame - frame.frameDelta : frame.currentFrame;
      EXPECT_NEAR(frame.boxX, TestBoxX(evaluated), 1e-4) << "frame " << k;
      EXPECT_GT(frame.frameDelta, 0.5f);
    }
  }
}

TEST_F(ShowSequenceTest, SegmentFiveOpensWithALetterboxInFog) {
  OfflineShowOptions options = AtRate(25);
  options.from = 70000;
  options.to = 100000;
  Run(options);
  const std::vector<FrameRecord> frames = recorder.Segment(5);
  ASSERT_GT(frames.size(), 100u);
  // The bars shrink by the frame advance of the frame before, then the full layout comes back.
  float bar = 60.0f, previousDelta = 0.0f;
  size_t barsGone = 0;
  for (size_t k = 0; k < frames.size(); ++k) {
    const FrameRecord& frame = frames[k];
    SCOPED_TRACE(k);
    if (bar > 0.0f) {
      const uint16_t top = static_cast<uint16_t>(bar), bottom = static_cast<uint16_t>(480.0f - bar);
      bar -= previousDelta;
      if (bar < 0.0f) {
        barsGone = k;
        EXPECT_EQ(frame.clipTop, 0);
        EXPECT_EQ(frame.clipBottom, 480);
      } else {
        EXPECT_EQ(frame.clipTop, top);
        EXPECT_EQ(frame.clipBottom, bottom);
      }
    } else {
      EXPECT_EQ(frame.clipTop, 0);
      EXPECT_EQ(frame.clipBottom, 480);
    }
    EXPECT_FLOAT_EQ(frame.projectionScaleY, 240.0f);  // clipped, never rescaled
    EXPECT_TRUE(frame.fogEnabled && frame.zBufferInUse && frame.hasDepthBuffer);
    previousDelta = frame.frameDelta;
  }
  // One layout pixel per scene frame at 25 frames a second: gone 2.4 s into the segment (and the frame
  // or two the first advances take).
  EXPECT_GE(frames[barsGone].showTime, 73000u + 2400u);
  EXPECT_LE(frames[barsGone].showTime, 73000u + 2400u + 3 * 40u);
  // Segment 6 plays without fog and without the depth buffer.
  const std::vector<FrameRecord> after = recorder.Segment(6);
  ASSERT_FALSE(after.empty());
  EXPECT_FALSE(after.front().fogEnabled || after.front().zBufferInUse || after.front().hasDepthBuffer);
}

// The offscreen display, telling whether the show still held a depth buffer when it let go of it.
class DepthBufferWitness final : public ShowDisplay {
 public:
  bool Create(const Guid* driver) override { return frame.Create(driver); }
  bool Setup(bool windowed, RasterTarget& target) override { return frame.Setup(windowed, target); }
  void Release(RasterTarget& target) override {
    depthBufferAtRelease = target.depthBuffer != nullptr;
    frame.Release(target);
  }
  void Destroy() override { frame.Destroy(); }
  WindowRect* SourceRect() override { return nullptr; }
  WindowRect* DestRect() override { return nullptr; }
  void ReportStartFailure() override {}
  void BeginFrame(bool clear, uint32_t clearColour, RasterTarget& target) override {
    frame.BeginFrame(clear, clearColour, target);
  }
  void Present() override { frame.Present(); }

  OffscreenShowDisplay frame{64, 48};
  bool depthBufferAtRelease = true;
};

TEST_F(ShowSequenceTest, EscapeInSegmentFiveStillFreesTheDepthBuffer) {
  VirtualClock clock;
  ScriptedWindowHost window(clock);
  window.Schedule(80000, Key(KEY_ESCAPE));
  DepthBufferWitness display;
  RenderedMusic music;
  FramePacer pacer(clock, 10, 0, SHOW_LENGTH, &recorder);
  ShowSettings settings;
  settings.renderMode = RENDER_SOFTWARE;
  settings.windowed = true;
  settings.showState = SHOW_PLAY;
  RunShow(settings, {{64, 48, 32}, true, nullptr}, {clock, window, display, music, &pacer});
  EXPECT_EQ(recorder.frames.back().segment, 5);
  EXPECT_TRUE(recorder.frames.back().hasDepthBuffer);
  EXPECT_FALSE(display.depthBufferAtRelease);
}

TEST_F(ShowSequenceTest, ALateGroupLoadStartsTheNextSegmentAheadInItsScene) {
  recorder.onGroupLoaded = [this](int32_t group) {
    if (group == 2) show->clock.now = START + 47000;  // a load that took two seconds too long
  };
  OfflineShowOptions options = AtRate(10);
  options.to = 60000;
  Run(options);
  const std::vector<FrameRecord> frames = recorder.Segment(4);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.front().showTime, 47000u);
  EXPECT_EQ(frames.front().startTick, static_cast<float>(START + 45000));
  EXPECT_FLOAT_EQ(frames.front().currentFrame, 50.0f);  // 2 s of 25 frames
  EXPECT_NEAR(frames.front().boxX, TestBoxX(50), 1e-4);
}

TEST_F(ShowSequenceTest, TheWaitBeforeSegmentFourIgnoresAStop) {
  recorder.onGroupLoaded = [this](int32_t group) {
    if (group == 2) show->settings.showState = SHOW_STOP;
  };
  Run(AtRate(10));
  EXPECT_EQ(show->clock.now, START + 45000);
  EXPECT_FALSE(recorder.Has("segment 4"));
}

TEST_F(ShowSequenceTest, TheWaitsBeforeSegmentsSevenAndTenEndWithAStop) {
  for (int32_t stopAfter : {3, 4}) {
    SCOPED_TRACE(stopAfter);
    recorder = {};
    recorder.onGroupLoaded = [this, stopAfter](int32_t group) {
      if (group == stopAfter) show->settings.showState = SHOW_STOP;
    };
    Run(AtRate(10));
    const uint32_t gapStart = stopAfter == 3 ? 97500 : 166000;
    EXPECT_EQ(show->clock.now, START + gapStart);
    EXPECT_FALSE(recorder.Has(stopAfter == 3 ? "segment 7" : "segment 10"));
  }
}

TEST_F(ShowSequenceTest, AStopWhileFreeingLoadsNoMoreGroups) {
  recorder.onGroupFreed = [this](int32_t) { show->settings.showState = SHOW_STOP; };
  Run(AtRate(10));
  EXPECT_TRUE(recorder.Has("freed 1"));
  EXPECT_FALSE(recorder.Has("loading 2"));
  EXPECT_EQ(show->clock.now, START + 39000);
}

TEST_F(ShowSequenceTest, AnOfflineRangeReportsOnlyItsFrames) {
  OfflineShowOptions options = AtRate(25);
  options.from = 100000;
  options.to = 110000;
  Run(options);
  ASSERT_FALSE(recorder.frames.empty());
  EXPECT_EQ(recorder.frames.front().showTime, 103000u);  // the first frame after the gap
  EXPECT_EQ(recorder.frames.back().showTime, 109960u);
  EXPECT_EQ(recorder.frames.size(), 175u);
  EXPECT_FALSE(recorder.Has("segment 8"));
}

// Records the music calls in order and passes them on to a renderer of the music.
class MusicSpy final : public ShowMusic {
 public:
  explicit MusicSpy(const void* window) : window_(window) {}

  bool Init(int32_t device, uint32_t frequency, uint32_t flags, void* window) override {
    calls.push_back("Init " + std::to_string(device) + " " + std::to_string(frequency) + " " +
                    std::to_string(flags) + (window == window_ ? " window" : " other"));
    return music.Init(device, frequency, flags, window);
  }
  bool Start() override {
    calls.push_back("Start");
    return music.Start();
  }
  MusicHandle MusicLoad(bool fromMemory, const void* file, uint64_t offset, uint32_t length,
                        uint32_t flags) override {
    calls.push_back("MusicLoad " + std::to_string(fromMemory) + " " + std::to_string(offset) + " " +
                    std::to_string(length) + " " + std::to_string(flags));
    return music.MusicLoad(fromMemory, file, offset, length, flags);
  }
  bool MusicPlay(MusicHandle handle) override {
    calls.push_back("MusicPlay " + std::to_string(handle));
    return music.MusicPlay(handle);
  }
  bool Free() override {
    calls.push_back("Free");
    return music.Free();
  }

  RenderedMusic music;
  std::vector<std::string> calls;

 private:
  const void* window_;
};

// Runs the first second of the show with the spy as its music.
std::vector<std::string> MusicCalls(bool sound, bool* heardMusic) {
  VirtualClock clock;
  ScriptedWindowHost window(clock);
  OffscreenShowDisplay display(64, 48);
  MusicSpy music(&window);
  struct Listener : ShowObserver {
    bool FramePresented(const ShowFrame&) override {
      int16_t samples[2 * 441];
      spy->music.Render(samples, 441);
      for (int16_t sample : samples) heard = heard || sample != 0;
      return true;
    }
    MusicSpy* spy = nullptr;
    bool heard = false;
  } listener;
  listener.spy = &music;
  FramePacer pacer(clock, 100, 0, 1000, &listener);
  ShowSettings settings;
  settings.renderMode = RENDER_SOFTWARE;
  settings.windowed = true;
  settings.soundEnabled = sound;
  settings.showState = SHOW_PLAY;
  ShowChoice choice;
  choice.render = {64, 48, 32};
  RunShow(settings, choice, {clock, window, display, music, &pacer});
  *heardMusic = listener.heard;
  return music.calls;
}

TEST_F(ShowSequenceTest, TheMusicStartsAfterTheDisplayAndIsFreedAtTheEnd) {
  bool heard = false;
  const std::string length = std::to_string(TestMusicModule().size());
  EXPECT_EQ(MusicCalls(true, &heard),
            (std::vector<std::string>{"Init -1 44100 0 window", "Start", "MusicLoad 1 0 " + length + " 17",
                                      "MusicPlay 1", "Free"}));
  EXPECT_TRUE(heard);  // the loaded buffer was freed at once; the music's copy plays
  EXPECT_EQ(MusicCalls(false, &heard), std::vector<std::string>{});
  EXPECT_FALSE(heard);
}

TEST_F(ShowSequenceTest, WithoutASoundDeviceTheShowPlaysSilently) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);  // SDL opens no output then
  VirtualClock clock;
  ScriptedWindowHost window(clock);
  OffscreenShowDisplay display(64, 48);
  BassMusic music;
  FramePacer pacer(clock, 10, 0, 2000, &recorder);
  ShowSettings settings;
  settings.renderMode = RENDER_SOFTWARE;
  settings.windowed = true;
  settings.showState = SHOW_PLAY;
  RunShow(settings, {{64, 48, 32}, true, nullptr}, {clock, window, display, music, &pacer});
  EXPECT_EQ(recorder.frames.size(), 20u);
  EXPECT_EQ(messages, std::vector<std::string>{});
  EXPECT_FALSE(music.Init(-1, 44100, 0, nullptr)) << "there was a sound device after all";
}

struct GridCase {
  uint32_t framesPerSecond, gridFrom, showTime, next;
};

TEST(FramePacerTest, FramesFallOnTheirGrid) {
  const GridCase cases[] = {
      {30, 0, 0, 33},
      {30, 0, 33, 66},
      {30, 0, 66, 100},
      {30, 0, 45000, 45033},
      {25, 0, 39000, 39040},
      {25, 0, 39010, 39040},
      {60, 0, 16, 33},
      {1, 0, 209999, 210000},
      {24, 10, 50, 51},
      {24, 10, 51, 93},
      // Before the grid's start the frames fall as from the show's start, and the start itself is one.
      {25, 1000, 0, 40},
      {25, 1000, 999, 1000},
      {25, 1000, 1000, 1040},
      {25, 1010, 1000, 1010},
  };
  for (const GridCase& grid : cases) {
    VirtualClock clock;
    FramePacer pacer(clock, grid.framesPerSecond, grid.gridFrom, SHOW_LENGTH, nullptr, grid.gridFrom);
    EXPECT_EQ(pacer.NextFrameTime(grid.showTime), grid.next)
        << grid.framesPerSecond << " fps from " << grid.gridFrom << " after " << grid.showTime;
  }
}

}  // namespace
