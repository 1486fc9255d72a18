#pragma once
// Where a frame shows on a full screen of another shape: as large as fits with its aspect kept,
// centred, the rest black bars. Both display paths present full-screen frames in this rectangle.

#include <cstdint>

#include "platform/window_host.h"

inline WindowRect FittedRect(int32_t frameWidth, int32_t frameHeight, int32_t screenWidth,
                             int32_t screenHeight) {
  int32_t width = screenWidth, height = screenHeight;
  if (int64_t(screenWidth) * frameHeight <= int64_t(screenHeight) * frameWidth)
    height = static_cast<int32_t>(int64_t(screenWidth) * frameHeight / frameWidth);
  else
    width = static_cast<int32_t>(int64_t(screenHeight) * frameWidth / frameHeight);
  const int32_t left = (screenWidth - width) / 2, top = (screenHeight - height) / 2;
  return {left, top, left + width, top + height};
}
