#pragma once
// The run's global settings and show state: defaults set by the driver, changed by the setup dialog,
// read by the show. Nothing is saved between runs.

#include <cstdint>

#include "content/render_mode.h"

enum ShowState : int32_t {
  SHOW_LOADING = 0,
  SHOW_PLAY = 1,  // the dialog's start button
  SHOW_EXIT = 3,  // the dialog's exit button
  SHOW_STOP = 5,  // Escape or the window destroyed
};

struct ShowSettings {
  int32_t renderMode = RENDER_HARDWARE;
  bool windowed = false;
  bool soundEnabled = true;
  bool force16BitTextures = false;
  int32_t driverIndex = 0;
  int32_t rasterThreads = 0;  // threads of the software rasterizer; 0: one per usable processor, up to 16
  int32_t showState = SHOW_LOADING;
  bool showRunning = false;
};

extern ShowSettings settings;
