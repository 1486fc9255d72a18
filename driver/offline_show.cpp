#include "driver/offline_show.h"

#include "driver/show_sequence.h"

void OfflineShow::Run(ShowObserver* observer) {
  settings = {};
  settings.renderMode = RENDER_SOFTWARE;
  settings.windowed = true;
  settings.soundEnabled = options.sound;
  settings.showState = SHOW_PLAY;
  ShowChoice choice;
  choice.render = {options.width, options.height, 32};
  choice.canRenderWindowed = true;
  FramePacer pacer(clock, options.framesPerSecond, options.from, options.to, observer);
  RunShow(settings, choice, {clock, window, display, music, &pacer});
}
