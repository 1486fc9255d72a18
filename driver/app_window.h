#pragma once
// The show's window and its input. Created once after the first group of scenes is loaded, drained once per
// frame by PumpMessages, destroyed at shut-down. It talks to the show only through settings.showState,
// showRunning and windowed, keeps the display's presentation rectangles current when the window moves,
// and on Alt+Enter switches between windowed and fullscreen display between two frames.

#include <functional>

#include "driver/settings.h"
#include "platform/window_host.h"

inline constexpr char APP_WINDOW_TITLE[] = "BRAXEN/QUILMOR' Lumavo [from OLDUR]";
inline constexpr int32_t COMMAND_SWITCH_DISPLAY = 40001;  // Alt+Enter, the one accelerator of table 110

// What the windowed/fullscreen switch asks of the display; the driver connects these to the display of
// the chosen render mode before the show starts.
struct DisplaySwitch {
  std::function<void()> release;       // ReleaseHardwareDisplay or ReleaseSoftwareDisplay
  std::function<bool()> setup;         // the set-up for the new `windowed`; in hardware mode it also restores
                                       // the textures' surfaces when it succeeds
  std::function<void()> resumeFrames;  // the Renderer's savedFpuControl and frame floating-point mode again
};

struct AppWindow {
  WindowHost* host = nullptr;      // the real window or a scripted one
  WindowRect savedWindowRect;      // where the window goes back to when fullscreen ends
  WindowRect* srcRect = nullptr;   // the display's presentation rectangles, pointed at by the driver
  WindowRect* destRect = nullptr;  // once the display exists; kept current on moves in windowed mode
  bool canRenderWindowed = false;  // of the chosen display driver; without it Alt+Enter does nothing
  DisplaySwitch displaySwitch;
};

// What the window procedure handles: the host's events after translation, and what the procedure itself
// and the accelerator table send.
enum AppMessageKind : int32_t {
  APP_MOVE,
  APP_KEY_DOWN,
  APP_SYSTEM_KEY_DOWN,  // a key pressed with Alt held
  APP_CLOSE,
  APP_DESTROY,
  APP_COMMAND,
};

struct AppMessage {
  AppMessageKind kind = APP_KEY_DOWN;
  WindowKey key = KEY_OTHER;  // APP_KEY_DOWN, APP_SYSTEM_KEY_DOWN
  int32_t command = 0;        // APP_COMMAND
};

// Creates and shows the window with the program's title and icon, its client area the render size,
// centred on the screen; false when no window can be made.
bool CreateAppWindow(AppWindow& window, int32_t renderWidth, int32_t renderHeight, bool openGL);

// The window procedure: the show's handling of one message, then the default handling (closing the window
// destroys it; Alt+F4 closes it).
void AppWindowProc(AppWindow& window, ShowSettings& settings, const AppMessage& message);

// Handles every pending event; Alt+Enter goes through the accelerator table first.
void PumpMessages(AppWindow& window, ShowSettings& settings);

// Destroys the window (which stops the show, as closing it would); nothing happens when it is already gone.
void DestroyAppWindow(AppWindow& window, ShowSettings& settings);
