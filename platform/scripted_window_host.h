#pragma once
// A window that exists only as numbers, with its input given in advance as data: the tests and the
// offline tools run the show with it and a VirtualClock. Each scheduled event is delivered by the first
// poll at or after its tick; events of one tick keep the order they were scheduled in. A WINDOW_MOVED
// event moves the window to its `x`, `y` as it is delivered, as a real move would have.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/tick_clock.h"
#include "platform/window_host.h"

class ScriptedWindowHost final : public WindowHost {
 public:
  explicit ScriptedWindowHost(TickClock& clock, WindowMetrics metrics = {1024, 768, 0, 0, 0})
      : clock_(clock), metrics_(metrics) {}

  void Schedule(uint32_t tick, const WindowEvent& event);
  bool HasPendingEvents() const { return next_ < script_.size(); }

  WindowMetrics Metrics() override { return metrics_; }
  bool Create(const WindowDesc& desc) override;
  bool IsOpen() override { return open_; }
  void Destroy() override { open_ = false; }
  bool PollEvent(WindowEvent& event) override;
  WindowRect WindowRectangle() override { return rect; }
  WindowRect ClientRectangle() override { return {0, 0, rect.Width(), rect.Height()}; }
  WindowRect ClientToScreen(const WindowRect& client) override;
  void Place(const WindowRect& placed, bool keepOnTop) override;
  void ShowCursor(bool visible) override { cursorVisible = visible; }

  // What was done to the window, for the checks of tests and tools.
  std::string title;
  size_t iconPngSize = 0;
  bool openGL = false;
  WindowRect rect;
  bool topmost = false;
  bool cursorVisible = true;
  int32_t createCount = 0;
  int32_t placeCount = 0;

 private:
  struct ScheduledEvent {
    uint32_t tick;
    WindowEvent event;
  };

  TickClock& clock_;
  WindowMetrics metrics_;
  bool open_ = false;
  std::vector<ScheduledEvent> script_;  // in delivery order
  size_t next_ = 0;                     // the first event not yet delivered
};
