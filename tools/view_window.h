#pragma once
// The previewer's own SDL window: resizable, its picture a 32-bit canvas of the window's size that is
// copied to the window surface (no OpenGL, so the hardware rasterizer's offscreen context stays alone),
// its input translated to the few keys and mouse actions the previewer knows.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/view/head_up.h"
#include "tools/view/overlay_pass.h"

struct SDL_Window;

// F12 writes its screenshots under names that start so; the file watch knows them for the previewer's own.
inline constexpr char SCREENSHOT_PREFIX[] = "vrn-view-";

enum ViewKey : int32_t {
  VIEW_KEY_OTHER,
  VIEW_KEY_SPACE,
  VIEW_KEY_LEFT,
  VIEW_KEY_RIGHT,
  VIEW_KEY_PAGE_UP,
  VIEW_KEY_PAGE_DOWN,
  VIEW_KEY_HOME,
  VIEW_KEY_END,
  VIEW_KEY_TAB,
  VIEW_KEY_F12,
  VIEW_KEY_WIREFRAME,  // W
  VIEW_KEY_OVERDRAW,   // O
  VIEW_KEY_NEAR_CUT,   // N
  VIEW_KEY_SORT_KEYS,  // K
  VIEW_KEY_POOLS,      // P
  VIEW_KEY_LOG,        // L
  VIEW_KEY_HIDE,       // H
  VIEW_KEY_CAMERA,     // C
  VIEW_KEY_QUIT,       // Escape, Q
};

// The keys that change only what the window shows (an overlay, the log pane, the head-up text), alike
// in every view: applied to `hud`.
void ApplyDisplayKey(ViewKey key, HeadUpState& hud);

enum ViewEventKind : int32_t {
  VIEW_KEY_DOWN,
  VIEW_BUTTON_DOWN,
  VIEW_BUTTON_UP,
  VIEW_MOTION,
  VIEW_WHEEL,
  VIEW_CLOSE,
  VIEW_RESIZED
};

struct ViewEvent {
  ViewEventKind kind = VIEW_KEY_DOWN;
  ViewKey key = VIEW_KEY_OTHER;
  bool shift = false;
  int32_t x = 0, y = 0;    // pointer position in the window
  int32_t dx = 0, dy = 0;  // motion since the last event
  int32_t wheel = 0;       // steps away from the user
  bool dragging = false;   // VIEW_MOTION with the left button held
};

class ViewWindow {
 public:
  ViewWindow() = default;
  ViewWindow(const ViewWindow&) = delete;
  ViewWindow& operator=(const ViewWindow&) = delete;
  ~ViewWindow();

  bool Open(const std::string& title, int32_t width, int32_t height, std::string& error);
  // The next event, waiting up to `waitMs` for one (0: none pending returns at once).
  bool NextEvent(ViewEvent& event, int32_t waitMs);
  // The canvas of the window's current size; its pixels stay until the next call.
  FrameImage Canvas();
  void Present();
  void SetTitle(const std::string& title);

 private:
  SDL_Window* window_ = nullptr;
  std::vector<uint32_t> canvas_;
  int32_t width_ = 0, height_ = 0;
  std::string title_;
  bool videoStarted_ = false;
};
