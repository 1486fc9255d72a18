/*
 * Checks the scripted host itself, on which window tests can rest: when scheduled events come out,
 * in what order, and what they do to the window. Each test sets the virtual clock by hand and
 * polls, so no real time passes.
 */
#include "platform/scripted_window_host.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
WindowEvent Key(WindowKey key) {
  return {WINDOW_KEY_DOWN, key, false, 0, 0};
}

// Polls until nothing more is due; events for later ticks stay in the queue.
std::vector<WindowKey> DrainKeys(ScriptedWindowHost& host) {
  std::vector<WindowKey> keys;
  WindowEvent event;
  while (host.PollEvent(event)) keys.push_back(event.key);
  return keys;
}

struct ScriptedWindowTest : testing::Test {
  VirtualClock clock;
  ScriptedWindowHost host{clock};

  void SetUp() override {
    WindowDesc desc;
    // 320 by 240, the size the move test expects to find again.
    desc.rect = {100, 50, 420, 290};
    ASSERT_TRUE(host.Create(desc));
  }
};

TEST_F(ScriptedWindowTest, EventsArriveAtTheirTickInScheduleOrderWithinATick) {
  host.Schedule(30, Key(KEY_F4));
  host.Schedule(10, Key(KEY_ESCAPE));
  host.Schedule(30, Key(KEY_OTHER));
  host.Schedule(10, Key(KEY_RETURN));
  clock.now = 9;
  EXPECT_TRUE(DrainKeys(host).empty());
  clock.now = 25;
  EXPECT_EQ(DrainKeys(host), (std::vector<WindowKey>{KEY_ESCAPE, KEY_RETURN}));
  clock.now = 1000;  // a late poll still gets everything due, in order
  EXPECT_EQ(DrainKeys(host), (std::vector<WindowKey>{KEY_F4, KEY_OTHER}));
  EXPECT_FALSE(host.HasPendingEvents());
}

TEST_F(ScriptedWindowTest, TicksCountAcrossTheWrapOfTheCounter) {
  clock.now = 0xFFFFFFF0u;
  // Counted from the present tick, this is 32 ticks ahead and the next one only 8. Comparing the
  // plain numbers would deliver this one at once.
  host.Schedule(0x10, Key(KEY_RETURN));  // after the wrap
  host.Schedule(0xFFFFFFF8u, Key(KEY_ESCAPE));
  EXPECT_TRUE(DrainKeys(host).empty());
  clock.now = 0xFFFFFFFCu;
  EXPECT_EQ(DrainKeys(host), std::vector<WindowKey>{KEY_ESCAPE});
  clock.now = 0x20;
  EXPECT_EQ(DrainKeys(host), std::vector<WindowKey>{KEY_RETURN});
}

TEST_F(ScriptedWindowTest, AMoveCarriesTheWindowAndKeepsItsSize) {
  host.Schedule(0, {WINDOW_MOVED, KEY_OTHER, false, 7, 9});
  WindowEvent event;
  ASSERT_TRUE(host.PollEvent(event));
  // The size is added to the new corner: 7 + 320 = 327 and 9 + 240 = 249.
  EXPECT_EQ(host.WindowRectangle(), (WindowRect{7, 9, 327, 249}));
  EXPECT_EQ(host.ClientToScreen(host.ClientRectangle()), (WindowRect{7, 9, 327, 249}));
}

TEST_F(ScriptedWindowTest, AClosedWindowReceivesNothing) {
  host.Schedule(0, Key(KEY_ESCAPE));
  host.Destroy();
  EXPECT_TRUE(DrainKeys(host).empty());
  // The event is held back, not dropped, when the window is gone.
  EXPECT_TRUE(host.HasPendingEvents());
}
}  // namespace
