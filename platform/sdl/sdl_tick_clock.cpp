/*
 * Reads SDL's millisecond counter, which wraps after about 49 days.
 */
#include "platform/sdl/sdl_tick_clock.h"

#include <SDL.h>

uint32_t SdlTickClock::Ticks() {
  return SDL_GetTicks();
}
