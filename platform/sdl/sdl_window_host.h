#pragma once
// The player's window: one SDL window under the desktop's window manager, its keyboard and window events
// translated into WindowEvent records. The window manager's frame lies outside every rectangle, so the
// metrics report no frame and a window placed at a rectangle has exactly that client area.

#include "platform/window_host.h"

struct SDL_Window;

// The program's name to the window manager (WM_CLASS on X, the application id on Wayland) for every SDL
// window, unless the user's environment names it already; before SDL's video starts.
void NameSdlProgram(const char* applicationId, const char* displayName);

class SdlWindowHost final : public WindowHost {
 public:
  SdlWindowHost();  // starts SDL's video; without a display every Create fails
  ~SdlWindowHost() override;
  SdlWindowHost(const SdlWindowHost&) = delete;
  SdlWindowHost& operator=(const SdlWindowHost&) = delete;

  WindowMetrics Metrics() override;
  bool Create(const WindowDesc& desc) override;
  bool IsOpen() override { return window_ != nullptr; }
  void Destroy() override;
  bool PollEvent(WindowEvent& event) override;
  WindowRect WindowRectangle() override;
  WindowRect ClientRectangle() override;
  WindowRect ClientToScreen(const WindowRect& client) override;
  void Place(const WindowRect& rect, bool topmost) override;
  void ShowCursor(bool visible) override;

  // For the display's SDL back-end, which draws into this window; none before Create and after Destroy.
  SDL_Window* window() const { return window_; }

  // An OpenGL context on the window holds it: a Destroy while one does (the window manager's close
  // button ends the show at once) only hides the window, which goes when the last hold is given back,
  // so that the context and what lives in it can still be released through it.
  void HoldForGl() { ++glHolds_; }
  void ReleaseGlHold();

 private:
  const bool videoReady_;
  SDL_Window* window_ = nullptr;
  int glHolds_ = 0;
  SDL_Window* closedWhileHeld_ = nullptr;
};
