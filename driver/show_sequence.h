#pragma once
// The show from the end of the setup dialog to its shut-down, written once: the Renderer, the four
// groups of scenes loaded and freed between segments, the window, the display, the music, the eleven
// timed segments with their frame cycle and waits, and the shut-down (or the failure of the display's
// start). Everything it runs on comes from outside: the player passes the real tick counter, window,
// display and music; the offline tools and the tests a virtual clock, a scripted window, an offscreen
// frame and rendered music (driver/offline_show.h).
//
// Before RunShow: the data archive mounted, MulTable built, the settings as the dialog left them.

#include "display/display_config.h"
#include "driver/settings.h"

struct TickClock;
struct WindowHost;
class ShowDisplay;
class ShowMusic;
class ShowObserver;

// The display the dialog chose.
struct ShowChoice {
  DisplayMode render = {};  // renderWidth, renderHeight, renderDepth
  bool canRenderWindowed = false;
  const Guid* driver = nullptr;  // none: the primary display
};

// The chosen driver's mode for the chosen render mode.
ShowChoice ChosenDisplay(const DisplayConfigList& displays, const ShowSettings& settings);

struct ShowPlatform {
  TickClock& clock;  // waits spin on a real counter and jump on a virtual one
  WindowHost& window;
  ShowDisplay& display;
  ShowMusic& music;
  ShowObserver* observer = nullptr;
};

void RunShow(ShowSettings& settings, const ShowChoice& choice, const ShowPlatform& platform);
