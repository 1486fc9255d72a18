/*
 * Turns the host's window events into application messages and runs them through one window
 * procedure, which stops the show, follows window moves and switches the display. PumpMessages
 * feeds it; the default handling and DestroyAppWindow call it again with messages of their own.
 * The outcome is left in ShowSettings, where `showRunning` also serves as the gate: while it is
 * false, moves and switch commands have no effect.
 */
#include "driver/app_window.h"

#include "resources/icon.h"

namespace {
struct Accelerator {
  WindowKey key;
  bool alt;
  int32_t command;
};

// Accelerator table 110.
constexpr Accelerator ACCELERATORS[] = {{KEY_RETURN, true, COMMAND_SWITCH_DISPLAY}};

bool TranslateAccelerator(const WindowEvent& event, AppMessage& command) {
  if (event.kind != WINDOW_KEY_DOWN) return false;
  for (const Accelerator& accelerator : ACCELERATORS) {
    // Alt has to match exactly, so plain Return passes on as an ordinary key.
    if (event.key == accelerator.key && event.alt == accelerator.alt) {
      command = {APP_COMMAND, KEY_OTHER, accelerator.command};
      return true;
    }
  }
  return false;
}

AppMessage TranslateEvent(const WindowEvent& event) {
  switch (event.kind) {
    case WINDOW_KEY_DOWN:
      return {event.alt ? APP_SYSTEM_KEY_DOWN : APP_KEY_DOWN, event.key, 0};
    case WINDOW_MOVED:
      return {APP_MOVE, KEY_OTHER, 0};
    case WINDOW_CLOSE:
      break;
  }
  // Reached by WINDOW_CLOSE, and by any kind without a case above: a new event kind closes the
  // window until it gets its own case.
  return {APP_CLOSE, KEY_OTHER, 0};
}

void StopShow(ShowSettings& settings) {
  settings.showRunning = false;
  settings.showState = SHOW_STOP;
}

// The display blits with these two rectangles, so they must follow the window; either pointer may
// still be null before the driver has connected it.
void KeepPresentationRects(AppWindow& window) {
  const WindowRect client = window.host->ClientRectangle();
  if (window.srcRect) *window.srcRect = client;
  if (window.destRect) *window.destRect = window.host->ClientToScreen(client);
}

// Hardware fullscreen covers the screen from its origin with the window's client size.
void PlaceForFullscreen(AppWindow& window) {
  const WindowRect client = window.host->ClientRectangle();
  if (window.destRect) *window.destRect = client;
  window.host->Place({0, 0, client.right, client.bottom}, true);
}

// The order matters: `windowed` is flipped before the set-up, which builds for the new value, and
// the window is placed between release and set-up, because a windowed set-up measures the client
// area where the window then stands.
void SwitchDisplay(AppWindow& window, ShowSettings& settings) {
  settings.showRunning = false;  // presentation and further switches pause
  // Taken only when leaving windowed mode, so the full-screen rectangle never replaces the place
  // to return to.
  if (settings.windowed) window.savedWindowRect = window.host->WindowRectangle();
  settings.windowed = !settings.windowed;
  const DisplaySwitch& display = window.displaySwitch;
  if (display.release) display.release();
  if (settings.windowed) {
    window.host->Place(window.savedWindowRect, true);
  } else if (settings.renderMode == RENDER_HARDWARE) {
    // Software mode needs no placing here: its own set-up goes full screen through the cooperative
    // level and display mode.
    PlaceForFullscreen(window);
  }
  // A failed set-up leaves the display partly released: the show must not draw into it again, so it stops
  // as it would on Escape, and shut-down releases what is left.
  if (!display.setup || !display.setup()) {
    StopShow(settings);
    return;
  }
  settings.showRunning = true;
  window.host->ShowCursor(settings.windowed);
  if (display.resumeFrames) display.resumeFrames();
}

// Alt+F4 becomes APP_CLOSE, which destroys the window, which sends APP_DESTROY. That kind has no
// default handling, so the recursion ends there.
void DefaultHandling(AppWindow& window, ShowSettings& settings, const AppMessage& message) {
  if (message.kind == APP_SYSTEM_KEY_DOWN && message.key == KEY_F4) {
    AppWindowProc(window, settings, {APP_CLOSE, KEY_OTHER, 0});
  } else if (message.kind == APP_CLOSE) {
    DestroyAppWindow(window, settings);
  }
}
}  // namespace

bool CreateAppWindow(AppWindow& window, int32_t renderWidth, int32_t renderHeight, bool openGL) {
  if (!window.host) return false;
  const WindowMetrics metrics = window.host->Metrics();
  const int32_t width = renderWidth + metrics.frameWidth;
  const int32_t height = renderHeight + metrics.frameHeight + metrics.menuHeight;
  // With a 1024-wide screen, a 640-wide picture and a frame width of 8, x is 512 - 320 - 8 = 184
  // and the window is 648 wide.
  const int32_t x = metrics.screenWidth / 2 - renderWidth / 2 - metrics.frameWidth;
  const int32_t y =
      metrics.screenHeight / 2 - renderHeight / 2 - metrics.menuHeight / 2 - metrics.frameHeight;
  const IconFile icon = ProgramIcon();
  WindowDesc desc;
  desc.title = APP_WINDOW_TITLE;
  desc.rect = {x, y, x + width, y + height};
  desc.iconPng = icon.png;
  desc.iconPngSize = icon.size;
  desc.openGL = openGL;
  if (!window.host->Create(desc)) return false;
  window.savedWindowRect = window.host->WindowRectangle();
  return true;
}

void AppWindowProc(AppWindow& window, ShowSettings& settings, const AppMessage& message) {
  switch (message.kind) {
    case APP_MOVE:
      // In full screen a move must not overwrite the saved place or the presentation rectangles.
      if (settings.showRunning && settings.windowed) {
        window.savedWindowRect = window.host->WindowRectangle();
        KeepPresentationRects(window);
      }
      break;
    case APP_KEY_DOWN:
      if (message.key == KEY_ESCAPE) StopShow(settings);
      break;
    case APP_DESTROY:
      StopShow(settings);
      break;
    case APP_COMMAND:
      if (message.command == COMMAND_SWITCH_DISPLAY && settings.showRunning && window.canRenderWindowed)
        SwitchDisplay(window, settings);
      break;
    case APP_SYSTEM_KEY_DOWN:
    case APP_CLOSE:
      break;
  }
  DefaultHandling(window, settings, message);
}

void PumpMessages(AppWindow& window, ShowSettings& settings) {
  if (!window.host) return;
  WindowEvent event;
  while (window.host->PollEvent(event)) {
    AppMessage command;
    // An event is handled once, either as the accelerator's command or as its plain translation.
    AppWindowProc(window, settings, TranslateAccelerator(event, command) ? command : TranslateEvent(event));
  }
}

void DestroyAppWindow(AppWindow& window, ShowSettings& settings) {
  // Makes a second call harmless, so APP_DESTROY is sent once for each window opened.
  if (!window.host || !window.host->IsOpen()) return;
  window.host->Destroy();
  AppWindowProc(window, settings, {APP_DESTROY, KEY_OTHER, 0});
}
