/*
 * Drives the app window's message handling with scripted events and a virtual clock, so no real
 * window or real waiting is involved. The fixture opens the window and puts recording callbacks
 * into displaySwitch. A test then queues an event on the host, PumpMessages carries it to the
 * window, and the outcome is read from the shared settings, the host, the presentation rectangles
 * and the calls list. The placement tests do without the fixture, because they need other screen
 * metrics or no host at all.
 */
#include "driver/app_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/scripted_window_host.h"

namespace {
constexpr WindowMetrics METRICS = {1024, 768, 0, 0, 0};
constexpr int32_t RENDER_WIDTH = 640, RENDER_HEIGHT = 480;

WindowEvent Key(WindowKey key, bool alt = false) {
  return {WINDOW_KEY_DOWN, key, alt, 0, 0};
}
WindowEvent AltEnter() {
  return Key(KEY_RETURN, true);
}
// x and y are the window's new left and top edges, not a distance moved.
WindowEvent Move(int32_t x, int32_t y) {
  return {WINDOW_MOVED, KEY_OTHER, false, x, y};
}
WindowEvent Close() {
  return {WINDOW_CLOSE, KEY_OTHER, false, 0, 0};
}

// The show as the window sees it: a running show with its display, whose rebuilds are recorded.
struct AppWindowTest : testing::Test {
  VirtualClock clock;
  ScriptedWindowHost host{clock, METRICS};
  ShowSettings settings;
  AppWindow window;
  WindowRect srcRect, destRect;
  std::vector<std::string> calls;
  // The setup callback reads this when it runs, so a test can make a rebuild fail after the window
  // already exists.
  bool setupSucceeds = true;

  void SetUp() override {
    window.host = &host;
    window.srcRect = &srcRect;
    window.destRect = &destRect;
    window.canRenderWindowed = true;
    window.displaySwitch.release = [this] { calls.push_back("release"); };
    window.displaySwitch.setup = [this] {
      // Records whether the show was paused at the moment of the rebuild: with showRunning still
      // true the entry gets another name, and comparisons with plain "setup" fail.
      calls.push_back(settings.showRunning ? "setup while running" : "setup");
      return setupSucceeds;
    };
    window.displaySwitch.resumeFrames = [this] { calls.push_back("resume"); };
    settings.showState = SHOW_PLAY;
    settings.showRunning = true;
    ASSERT_TRUE(CreateAppWindow(window, RENDER_WIDTH, RENDER_HEIGHT, true));
  }

  void Deliver(const WindowEvent& event) {
    // Due at the current time, so the pump below delivers it without the clock moving.
    host.Schedule(clock.now, event);
    PumpMessages(window, settings);
  }
};

TEST_F(AppWindowTest, CreatesTheTitledWindowWithItsIconCentredOnTheScreen) {
  EXPECT_EQ(host.title, "BRAXEN/QUILMOR' Lumavo [from OLDUR]");
  EXPECT_TRUE(host.openGL);
  EXPECT_GT(host.iconPngSize, 8u);
  // (1024 - 640) / 2 = 192 and (768 - 480) / 2 = 144. METRICS has no frame or menu bar, so the far
  // edges lie exactly one render size further on.
  EXPECT_EQ(host.rect, (WindowRect{192, 144, 832, 624}));
  EXPECT_EQ(window.savedWindowRect, host.rect);
}

TEST(AppWindowPlacement, FramesAndOddSizesFollowTheScreenMetrics) {
  struct Case {
    WindowMetrics metrics;
    int32_t width, height;
    WindowRect expected;
  };
  // In the first case the plain centred corner would be 192, 144. The frame takes 8 off each and
  // half the menu bar another 10 off the top, giving 184, 126, while the size grows to 648 by 508.
  const Case cases[] = {
      // The frame widens the window and moves it left and up by the frame, the menu bar by half its height.
      {{1024, 768, 8, 8, 20}, 640, 480, {184, 126, 832, 634}},
      // Halves truncate.
      {{1025, 769, 0, 0, 0}, 321, 241, {352, 264, 673, 505}},
      // A render size larger than the screen puts the window partly off it.
      {{640, 480, 0, 0, 0}, 800, 600, {-80, -60, 720, 540}},
  };
  for (const Case& c : cases) {
    VirtualClock clock;
    ScriptedWindowHost host(clock, c.metrics);
    AppWindow window;
    window.host = &host;
    ASSERT_TRUE(CreateAppWindow(window, c.width, c.height, false));
    EXPECT_EQ(host.rect, c.expected) << c.width << "x" << c.height;
  }
}

TEST(AppWindowPlacement, WithoutAWindowCreationFails) {
  AppWindow window;
  EXPECT_FALSE(CreateAppWindow(window, 640, 480, false));
}

TEST_F(AppWindowTest, KeysAndCloseRequests) {
  struct Case {
    const char* what;
    WindowEvent event;
    bool stops;
    bool closes;
  };
  const Case cases[] = {
      {"Escape", Key(KEY_ESCAPE), true, false},
      {"another key", Key(KEY_OTHER), false, false},
      {"Enter without Alt", Key(KEY_RETURN), false, false},
      {"Alt+Escape is a system key", Key(KEY_ESCAPE, true), false, false},
      {"F4 without Alt", Key(KEY_F4), false, false},
      {"Alt+F4", Key(KEY_F4, true), true, true},
      {"the close button", Close(), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one fixture, so a stop left by the case before must be undone first.
    settings.showState = SHOW_PLAY;
    settings.showRunning = true;
    // Alt+F4 closes the window, and the close button case after it needs an open one again.
    if (!host.IsOpen()) {
      ASSERT_TRUE(CreateAppWindow(window, RENDER_WIDTH, RENDER_HEIGHT, true));
    }
    Deliver(c.event);
    EXPECT_EQ(settings.showState, c.stops ? SHOW_STOP : SHOW_PLAY);
    EXPECT_EQ(settings.showRunning, !c.stops);
    EXPECT_EQ(host.IsOpen(), !c.closes);
    // Stopping or closing must not release or rebuild the display through the switch callbacks.
    EXPECT_TRUE(calls.empty());
  }
}

TEST_F(AppWindowTest, DestroyingTheWindowStopsTheShowOnceAndAgainDoesNothing) {
  DestroyAppWindow(window, settings);
  EXPECT_FALSE(host.IsOpen());
  EXPECT_EQ(settings.showState, SHOW_STOP);
  EXPECT_FALSE(settings.showRunning);
  settings.showState = SHOW_PLAY;  // only to see that a second destroy changes nothing
  DestroyAppWindow(window, settings);
  EXPECT_EQ(settings.showState, SHOW_PLAY);
}

TEST_F(AppWindowTest, MovesKeepThePresentationRectanglesOnlyWhileRunningWindowed) {
  struct Case {
    bool windowed, running, follows;
  };
  for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
    SCOPED_TRACE(testing::Message() << "windowed " << c.windowed << " running " << c.running);
    settings.windowed = c.windowed;
    settings.showRunning = c.running;
    const WindowRect savedBefore = window.savedWindowRect;
    // Cleared so that a rectangle left by the case before cannot pass for an update, and so that
    // an ignored move leaves destRect empty.
    srcRect = destRect = {};
    // Relative to the present place, so the event always names a new position: the first case goes
    // from 192, 144 to 222, 164.
    Deliver(Move(host.rect.left + 30, host.rect.top + 20));
    if (c.follows) {
      EXPECT_EQ(window.savedWindowRect, host.rect);
      EXPECT_EQ(srcRect, (WindowRect{0, 0, RENDER_WIDTH, RENDER_HEIGHT}));
      EXPECT_EQ(destRect, host.rect);
    } else {
      EXPECT_EQ(window.savedWindowRect, savedBefore);
      EXPECT_EQ(destRect, WindowRect{});
    }
  }
}

TEST_F(AppWindowTest, AltEnterIsIgnoredWhileTheShowPausesAndOnDriversThatCannotRenderWindowed) {
  settings.showRunning = false;
  Deliver(AltEnter());
  // Each condition is tried alone: the event above met a paused show on a capable driver, the one
  // below meets a running show on a driver that is not.
  window.canRenderWindowed = false;
  settings.showRunning = true;
  Deliver(AltEnter());
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(settings.windowed);
  EXPECT_EQ(host.placeCount, 0);
}

TEST_F(AppWindowTest, AltEnterRebuildsTheDisplayWithThePresentationPaused) {
  Deliver(AltEnter());
  // The old display goes before the new one is set up, and frames resume only once setup has
  // succeeded.
  EXPECT_EQ(calls, (std::vector<std::string>{"release", "setup", "resume"}));
  EXPECT_TRUE(settings.windowed);
  EXPECT_TRUE(settings.showRunning);
  EXPECT_EQ(settings.showState, SHOW_PLAY);
  EXPECT_TRUE(host.cursorVisible);
  EXPECT_TRUE(host.topmost);
  EXPECT_EQ(host.rect, window.savedWindowRect);
}

TEST_F(AppWindowTest, TwoSwitchesFromHardwareFullscreenEndAtTheScreenOriginWithTheClientSize) {
  settings.renderMode = RENDER_HARDWARE;
  Deliver(AltEnter());
  Deliver(AltEnter());
  EXPECT_FALSE(settings.windowed);
  // Counts only rebuilds made while paused, since one made while running is recorded under its
  // other name.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "setup"), 2);
  EXPECT_EQ(host.rect, (WindowRect{0, 0, RENDER_WIDTH, RENDER_HEIGHT}));
  EXPECT_EQ(destRect, (WindowRect{0, 0, RENDER_WIDTH, RENDER_HEIGHT}));
  EXPECT_FALSE(host.cursorVisible);
}

TEST_F(AppWindowTest, TheWindowReturnsToWhereItWasMovedBeforeFullscreen) {
  settings.renderMode = RENDER_SOFTWARE;
  settings.windowed = true;
  // Moving while windowed stores this position in savedWindowRect, which the second switch below
  // uses to place the window.
  Deliver(Move(10, 20));
  Deliver(AltEnter());  // to fullscreen: software leaves the window where it is
  EXPECT_FALSE(settings.windowed);
  EXPECT_EQ(host.placeCount, 0);
  Deliver(AltEnter());
  EXPECT_TRUE(settings.windowed);
  EXPECT_EQ(host.rect, (WindowRect{10, 20, 10 + RENDER_WIDTH, 20 + RENDER_HEIGHT}));
}

TEST_F(AppWindowTest, AFailedRebuildStopsTheShowAndNoFurtherSwitchRuns) {
  setupSucceeds = false;
  Deliver(AltEnter());
  EXPECT_EQ(settings.showState, SHOW_STOP);
  EXPECT_FALSE(settings.showRunning);
  // The failure has cleared showRunning, so this Alt+Enter is ignored and adds no second
  // "release". "resume" is missing because setup returned false.
  Deliver(AltEnter());
  EXPECT_EQ(calls, (std::vector<std::string>{"release", "setup"}));
}

// A frame loop as the show runs it: frames until showState changes, the pump after each frame.
TEST_F(AppWindowTest, InputTakesEffectBetweenFrames) {
  // The clock stands at 10 times the frame number when the pump runs, so an event due at 35 is
  // handled at 40, after frame 4, and one due at 75 at 80, after frame 8.
  host.Schedule(35, AltEnter());
  host.Schedule(75, Key(KEY_ESCAPE));
  int32_t frames = 0;
  // The cap of 100 ends the test with a failure instead of a hang if Escape never stops the show.
  while (settings.showState == SHOW_PLAY && frames < 100) {
    calls.push_back("frame " + std::to_string(++frames));
    clock.Advance(10);
    PumpMessages(window, settings);
  }
  EXPECT_EQ(frames, 8);  // Escape is pumped after frame 8, which ends the loop
  const std::vector<std::string> expected = {"frame 1", "frame 2", "frame 3", "frame 4", "release", "setup",
                                             "resume",  "frame 5", "frame 6", "frame 7", "frame 8"};
  EXPECT_EQ(calls, expected);
}
}  // namespace
