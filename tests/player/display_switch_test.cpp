// Alt+Enter during the show, through the library: the software display on a screen in memory switches
// between the window and full screen between two frames and the show goes on; a set-up that fails after
// the switch stops the show as Escape does; a moved window keeps its picture.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "display/software/memory_screen.h"
#include "driver/frame_pacer.h"
#include "driver/rendered_music.h"
#include "driver/show_sequence.h"
#include "driver/show_table.h"
#include "driver/software_show_display.h"
#include "images/mul_table.h"
#include "platform/message_box.h"
#include "platform/scripted_window_host.h"
#include "tests/player/show_recorder.h"
#include "tests/player/test_show.h"

namespace {
constexpr int32_t WIDTH = 160, HEIGHT = 120;
constexpr WindowMetrics METRICS = {1024, 768, 0, 0, 0};
const WindowRect CENTRED = {432, 324, 432 + WIDTH, 324 + HEIGHT};  // where the window opens

WindowEvent AltEnter() {
  return {WINDOW_KEY_DOWN, KEY_RETURN, true, 0, 0};
}

struct DisplaySwitchTest : testing::Test {
  void SetUp() override {
    data.Mount();
    BuildMulTable();
    settings.renderMode = RENDER_SOFTWARE;
    settings.windowed = true;
    settings.soundEnabled = false;
    settings.showState = SHOW_PLAY;
  }

  // Plays the show's first `to` milliseconds; `windowFrames` and `fullscreenFrames` count what the screen
  // was shown at each frame's end.
  void Run(uint32_t to, bool canRenderWindowed = true) {
    FramePacer pacer(clock, 10, 0, to, &recorder);
    recorder.onFrame = [this](const FrameRecord&) {
      presented.push_back(
          {screen.windowUpdates, screen.fullscreenShows, screen.fullscreen, window.cursorVisible});
      return true;
    };
    ShowChoice choice;
    choice.render = {WIDTH, HEIGHT, 32};
    choice.canRenderWindowed = canRenderWindowed;
    RunShow(settings, choice, {clock, window, display, music, &pacer});
  }

  struct Presented {
    int32_t windowUpdates, fullscreenShows;
    bool fullscreen, cursorVisible;
  };

  TestShow data;
  ShowSettings settings;
  VirtualClock clock;
  ScriptedWindowHost window{clock, METRICS};
  MemoryScreen screen{window};
  SoftwareShowDisplay display{screen, window, settings, "Failed to enumerate display modes."};
  RenderedMusic music;
  ShowRecorder recorder;
  std::vector<Presented> presented;
};

TEST_F(DisplaySwitchTest, AltEnterSwitchesBothWaysAndTheShowGoesOn) {
  window.Schedule(1000, AltEnter());
  window.Schedule(2000, AltEnter());
  Run(3000);
  ASSERT_EQ(presented.size(), 30u);
  for (size_t k = 0; k < presented.size(); ++k) {
    SCOPED_TRACE(k);
    const Presented& p = presented[k];
    // The switch runs in the messages of the frame before each full second.
    const bool fullscreen = k >= 10 && k < 20;
    EXPECT_EQ(p.fullscreen, fullscreen);
    EXPECT_EQ(p.cursorVisible, !fullscreen);
    EXPECT_EQ(p.windowUpdates, static_cast<int32_t>(k < 10 ? k + 1 : k < 20 ? 10 : k - 9));
    EXPECT_EQ(p.fullscreenShows, static_cast<int32_t>(k < 10 ? 0 : k < 20 ? k - 9 : 10));
  }
  EXPECT_EQ(window.rect, CENTRED);  // back where it was
  EXPECT_EQ(settings.showState, SHOW_STOP);
  EXPECT_TRUE(settings.windowed);
}

TEST_F(DisplaySwitchTest, TwoSwitchesFromFullScreenComeBackToFullScreen) {
  settings.windowed = false;
  window.Schedule(1000, AltEnter());
  window.Schedule(2000, AltEnter());
  Run(3000);
  ASSERT_EQ(presented.size(), 30u);
  EXPECT_TRUE(presented.front().fullscreen);
  EXPECT_FALSE(presented.front().cursorVisible);
  EXPECT_FALSE(presented[15].fullscreen);
  EXPECT_TRUE(presented[15].cursorVisible);
  EXPECT_TRUE(presented.back().fullscreen);
  EXPECT_EQ(presented.back().fullscreenShows, 20);
  EXPECT_EQ(presented.back().windowUpdates, 10);
  EXPECT_FALSE(settings.windowed);
}

TEST_F(DisplaySwitchTest, AFailingSetUpAfterTheSwitchStopsTheShow) {
  screen.fullscreenRefused = true;
  window.Schedule(1000, AltEnter());
  Run(SHOW_LENGTH);
  EXPECT_EQ(recorder.frames.size(), 10u);  // the frame whose messages held the switch was the last
  EXPECT_EQ(settings.showState, SHOW_STOP);
  EXPECT_FALSE(recorder.Has("segment 2"));
  EXPECT_FALSE(window.IsOpen());
}

TEST_F(DisplaySwitchTest, WithoutWindowedRenderingAltEnterDoesNothing) {
  window.Schedule(1000, AltEnter());
  Run(2000, false);
  ASSERT_EQ(presented.size(), 20u);
  EXPECT_FALSE(presented.back().fullscreen);
  EXPECT_EQ(presented.back().windowUpdates, 20);
}

TEST_F(DisplaySwitchTest, AMovedWindowKeepsItsPictureInPlace) {
  window.Schedule(500, {WINDOW_MOVED, KEY_OTHER, false, 40, 30});
  Run(1000);
  EXPECT_EQ(display.display().destRect, (WindowRect{40, 30, 40 + WIDTH, 30 + HEIGHT}));
  EXPECT_EQ(display.display().srcRect, (WindowRect{0, 0, WIDTH, HEIGHT}));
  // The box drew into the client area: not everything is the backdrop there.
  int32_t drawn = 0;
  for (int32_t i = 0; i < WIDTH * HEIGHT; ++i) {
    uint32_t pixel;
    std::memcpy(&pixel, screen.windowPixels.data() + 4 * i, 4);
    drawn += (pixel & 0xFFFFFF) != TEST_BACKDROP;
  }
  EXPECT_GT(drawn, 100);
  EXPECT_LT(drawn, WIDTH * HEIGHT / 2);
}

TEST_F(DisplaySwitchTest, AFailedStartIsTornDownAndReported) {
  std::vector<std::string> shown;
  MessageBoxHandler previous = SetMessageBoxHandler([&shown](const char* text, const char* caption) {
    shown.push_back(std::string(caption) + "|" + text);
  });
  screen.fullscreenRefused = true;
  settings.windowed = false;
  Run(SHOW_LENGTH);
  SetMessageBoxHandler(std::move(previous));
  EXPECT_EQ(shown, std::vector<std::string>{"Blah blah blah ... MS rulez you knew that hu!?|"
                                            "Failed to enumerate display modes."});
  EXPECT_TRUE(recorder.frames.empty());
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"loading 1", "loaded 1"}));
  EXPECT_FALSE(window.IsOpen());
  EXPECT_TRUE(window.cursorVisible);
  EXPECT_FALSE(screen.fullscreen);
}
}  // namespace
