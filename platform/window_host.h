#pragma once
// The show's one window as the driver sees it: its rectangles, the cursor over it and the input it
// receives. Two back-ends: the SDL window of the player (platform/sdl/sdl_window_host.h) and a scripted
// window whose input is given in advance as data, for tests and the offline tools
// (platform/scripted_window_host.h). Headless: no platform type appears here.
//
// Rectangles are those of the client area in screen coordinates: the window manager's frame and title bar
// lie outside them, so a window placed at a rectangle shows exactly that many pixels.

#include <cstddef>
#include <cstdint>

struct WindowRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;

  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool operator==(const WindowRect&) const = default;
};

// The keys the show tells apart; every other key arrives as KEY_OTHER.
enum WindowKey : int32_t { KEY_OTHER = 0, KEY_ESCAPE, KEY_RETURN, KEY_F4 };

enum WindowEventKind : int32_t {
  WINDOW_KEY_DOWN,  // `key` went down (or repeats while held); `alt` tells whether Alt was held
  WINDOW_MOVED,     // the window now lies with its client origin at `x`, `y`
  WINDOW_CLOSE,     // the viewer asked to close: close button, Alt+F4 of the window manager, end of session
};

struct WindowEvent {
  WindowEventKind kind = WINDOW_KEY_DOWN;
  WindowKey key = KEY_OTHER;
  bool alt = false;
  int32_t x = 0, y = 0;
};

// What a window is placed by: the screen size and the size of the frame around a client area.
struct WindowMetrics {
  int32_t screenWidth = 0, screenHeight = 0;
  int32_t frameWidth = 0, frameHeight = 0, menuHeight = 0;
};

struct WindowDesc {
  const char* title = "";
  WindowRect rect;                   // where the window goes, in the host's metrics
  const uint8_t* iconPng = nullptr;  // the program's icon as a PNG file; none: the host's default
  size_t iconPngSize = 0;
  bool openGL = false;  // the window will carry an OpenGL context (hardware rendering)
};

struct WindowHost {
  virtual ~WindowHost() = default;

  virtual WindowMetrics Metrics() = 0;
  // Creates the window and shows it; false when no window can be made.
  virtual bool Create(const WindowDesc& desc) = 0;
  virtual bool IsOpen() = 0;
  // Closes the window; nothing happens when there is none.
  virtual void Destroy() = 0;
  // Takes the next pending event; false when none is waiting. Never blocks.
  virtual bool PollEvent(WindowEvent& event) = 0;

  virtual WindowRect WindowRectangle() = 0;  // screen coordinates
  virtual WindowRect ClientRectangle() = 0;  // (0, 0, client width, client height)
  virtual WindowRect ClientToScreen(const WindowRect& client) = 0;
  // Moves and sizes the window to `rect`, shows it, and keeps it above other windows when `topmost`.
  virtual void Place(const WindowRect& rect, bool topmost) = 0;
  virtual void ShowCursor(bool visible) = 0;
};
