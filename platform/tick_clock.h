#pragma once
// The millisecond tick counter all timing comes from. The player passes the real counter; capture,
// benchmarks and tests pass a VirtualClock that they advance themselves. Headless: any layer may use it.

#include <cstdint>

struct TickClock {
  virtual ~TickClock() = default;
  virtual uint32_t Ticks() = 0;  // milliseconds; differences in unsigned 32-bit arithmetic
};

struct VirtualClock final : TickClock {
  uint32_t now = 0;
  uint32_t Ticks() override { return now; }
  void Advance(uint32_t milliseconds) { now += milliseconds; }
};
