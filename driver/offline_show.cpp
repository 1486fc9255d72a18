/*
 * Plays the show without a window on screen, paced by a virtual clock, and hands out its frames as
 * pixels. Run fills the settings afresh, picks the software or hardware display and starts the
 * show; ReadFrame then reads from the display in use.
 */
#include "driver/offline_show.h"

#include <algorithm>

#include "driver/show_sequence.h"

void OfflineShow::Run(ShowObserver* observer) {
  settings = {};
  settings.renderMode = options.renderMode;
  settings.windowed = true;
  settings.soundEnabled = options.sound;
  settings.showState = SHOW_PLAY;
  settings.rasterThreads = options.rasterThreads;
  ShowChoice choice;
  choice.render = {options.width, options.height, 32};
  choice.canRenderWindowed = true;
  // The pacer advances the same clock that RunShow reads, and stands between the show and
  // `observer`.
  FramePacer pacer(clock, options.framesPerSecond, options.from, options.to, observer, options.gridFrom);
  ShowDisplay* shown = &display;
  if (options.renderMode == RENDER_HARDWARE) {
    // No display source and no window: the OpenGL device's own formats on an offscreen context.
    hardware = std::make_unique<HardwareShowDisplay>(nullptr, nullptr, settings, nullptr, deviceErrorText);
    shown = hardware.get();
  }
  RunShow(settings, choice, {clock, window, *shown, music, &pacer});
}

bool OfflineShow::ReadFrame(uint32_t* pixels) {
  if (hardware) return hardware->ReadFrame(pixels, options.width);
  const OffscreenTarget& frame = display.frame();
  // Rows are packed on copying: with width 640 and pitch 1024, row 2 is read at pixel 2048 and
  // written at 1280.
  for (int32_t y = 0; y < frame.height(); ++y)
    std::copy_n(frame.pixels() + size_t(y) * frame.pitch(), frame.width(),
                pixels + size_t(y) * frame.width());
  return frame.presentedFrames() > 0;
}
