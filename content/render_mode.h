#pragma once
// Which back-end draws the show: the software rasterizer or the hardware device. Its own header, so the
// run's settings can name it without pulling in the render context.

#include <cstdint>

enum RenderMode : int32_t { RENDER_SOFTWARE = 0, RENDER_HARDWARE = 1 };

constexpr int32_t OtherRenderMode(int32_t mode) {
  return mode == RENDER_HARDWARE ? RENDER_SOFTWARE : RENDER_HARDWARE;
}
