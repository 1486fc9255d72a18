#pragma once
// The millisecond tick counter all timing comes from. The player passes the real counter; capture,
// benchmarks and tests pass a VirtualClock that they advance themselves. Headless: any layer may use it.

#include <cstdint>

struct TickClock {
  virtual ~TickClock() = default;
  virtual uint32_t Ticks() = 0;  // milliseconds; differences in unsigned 32-bit arithmetic
  // Returns once `milliseconds` have passed since the tick `start`: the real counter is watched until
  // then, a virtual clock jumps there.
  virtual void WaitUntilElapsed(uint32_t start, uint32_t milliseconds) {
    while (Ticks() - start < milliseconds) {
    }
  }
};

struct VirtualClock final : TickClock {
  uint32_t now = 0;
  uint32_t Ticks() override { return now; }
  void Advance(uint32_t milliseconds) { now += milliseconds; }
  void WaitUntilElapsed(uint32_t start, uint32_t milliseconds) override {
    if (now - start < milliseconds) now = start + milliseconds;
  }
};
