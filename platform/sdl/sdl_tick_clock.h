#pragma once
// The real millisecond tick counter of the player: milliseconds since SDL's timer started, wrapping like
// any unsigned 32-bit tick count.

#include "platform/tick_clock.h"

struct SdlTickClock final : TickClock {
  uint32_t Ticks() override;
};
