#include "platform/scripted_window_host.h"

#include <algorithm>

namespace {
// Tick `a` comes before tick `b` (unsigned 32-bit ticks wrap, like every difference of the tick counter).
bool TickBefore(uint32_t a, uint32_t b) {
  return static_cast<int32_t>(a - b) < 0;
}
}  // namespace

void ScriptedWindowHost::Schedule(uint32_t tick, const WindowEvent& event) {
  // After the last event due no later than `tick`, so that events of one tick keep their order.
  auto later =
      std::find_if(script_.begin() + static_cast<std::ptrdiff_t>(next_), script_.end(),
                   [tick](const ScheduledEvent& scheduled) { return TickBefore(tick, scheduled.tick); });
  script_.insert(later, {tick, event});
}

bool ScriptedWindowHost::Create(const WindowDesc& desc) {
  title = desc.title;
  iconPngSize = desc.iconPng ? desc.iconPngSize : 0;
  openGL = desc.openGL;
  rect = desc.rect;
  open_ = true;
  ++createCount;
  return true;
}

bool ScriptedWindowHost::PollEvent(WindowEvent& event) {
  if (!open_ || next_ == script_.size() || TickBefore(clock_.Ticks(), script_[next_].tick)) return false;
  event = script_[next_++].event;
  if (event.kind == WINDOW_MOVED) rect = {event.x, event.y, event.x + rect.Width(), event.y + rect.Height()};
  return true;
}

WindowRect ScriptedWindowHost::ClientToScreen(const WindowRect& client) {
  return {client.left + rect.left, client.top + rect.top, client.right + rect.left, client.bottom + rect.top};
}

void ScriptedWindowHost::Place(const WindowRect& placed, bool keepOnTop) {
  rect = placed;
  topmost = keepOnTop;
  ++placeCount;
}
