#pragma once
// The show as the offline tools (capture, benchmarks) and the tests run it, on the same code as the
// player: a virtual clock paced frame by frame (driver/frame_pacer.h), a scripted window whose input is
// given in advance, an offscreen frame of the chosen size and the music rendered instead of played.
// In hardware mode the frame is the hardware display's, drawn on an offscreen OpenGL context.
// The data archive must be mounted and MulTable built.

#include <cstdint>
#include <memory>

#include "driver/frame_pacer.h"
#include "driver/hardware_show_display.h"
#include "driver/offscreen_show_display.h"
#include "driver/rendered_music.h"
#include "driver/settings.h"
#include "driver/show_table.h"
#include "engine/renderer.h"
#include "platform/scripted_window_host.h"

struct OfflineShowOptions {
  int32_t width = 320, height = 240;  // the render size
  uint32_t framesPerSecond = 25;
  uint32_t from = 0, to = SHOW_LENGTH;  // the range of show time whose frames are reported
  // Where the frame grid starts, at or before `from`: a film from gridFrom on cut into chunks keeps one
  // grid (driver/frame_pacer.h).
  uint32_t gridFrom = 0;
  bool sound = true;
  int32_t renderMode = RENDER_SOFTWARE;
  int32_t rasterThreads = 0;  // as ShowSettings::rasterThreads
};

struct OfflineShow {
  explicit OfflineShow(const OfflineShowOptions& runOptions)
      : options(runOptions), display(runOptions.width, runOptions.height) {}

  // Plays the show in the options' render mode, windowed, with the settings' sound from the options.
  // `observer` hears everything, frames only inside the range; in software mode their pixels are in
  // display.frame(). A hardware display that does not start leaves its reason in deviceErrorText.
  void Run(ShowObserver* observer);

  // The frame presented last as width x height pixels 0x00RRGGBB, rows `width` apart, in either mode;
  // false when there is none to read.
  bool ReadFrame(uint32_t* pixels);

  OfflineShowOptions options;
  VirtualClock clock;
  ScriptedWindowHost window{clock};
  OffscreenShowDisplay display;
  RenderedMusic music;
  ShowSettings settings;  // as the show left them
  char deviceErrorText[DISPLAY_TEXT_SIZE] = {};
  std::unique_ptr<HardwareShowDisplay> hardware;  // made by Run in hardware mode
};
