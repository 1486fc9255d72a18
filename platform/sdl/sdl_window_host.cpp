/*
 * Drives the show's window through SDL: events are pulled from SDL's queue and translated, and
 * rectangles are read back from SDL on each call, not cached. The first host constructed starts
 * video, and the result decides whether metrics, creation, polling and the cursor reach SDL at
 * all. The rectangle calls and Place depend on an open window instead. Destroy and ReleaseGlHold
 * share the hold count, which decides which of them really destroys the window.
 */
#include "platform/sdl/sdl_window_host.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/sdl/png_icon.h"

namespace {
// SDL's video, once started, stays up until the process ends: starting it again after a stop now and then
// fails to reach the X server.
bool StartVideo() {
  // The static initialiser runs once per process, so later hosts get the first result, even a
  // failure.
  static const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  return started;
}

WindowKey TranslateKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE:
      return KEY_ESCAPE;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:  // both Enter keys are one key to the show
      return KEY_RETURN;
    case SDLK_F4:
      return KEY_F4;
    default:
      return KEY_OTHER;
  }
}

// The SDL events the show cares about become window events; false for every other event.
bool TranslateEvent(const SDL_Event& from, WindowEvent& to) {
  switch (from.type) {
    case SDL_KEYDOWN:
      to = {WINDOW_KEY_DOWN, TranslateKey(from.key.keysym.sym), (from.key.keysym.mod & KMOD_ALT) != 0, 0, 0};
      return true;
    case SDL_QUIT:  // the session ends or the process is interrupted: treated like the close button
      to = {WINDOW_CLOSE, KEY_OTHER, false, 0, 0};
      return true;
    case SDL_WINDOWEVENT:
      if (from.window.event == SDL_WINDOWEVENT_MOVED) {
        to = {WINDOW_MOVED, KEY_OTHER, false, from.window.data1, from.window.data2};
        return true;
      }
      if (from.window.event == SDL_WINDOWEVENT_CLOSE) {
        to = {WINDOW_CLOSE, KEY_OTHER, false, 0, 0};
        return true;
      }
      return false;
    default:
      return false;
  }
}
}  // namespace

void NameSdlProgram(const char* applicationId, const char* displayName) {
  // SDL reads these from the environment when its video starts, not through hints set later.
  setenv("SDL_VIDEO_X11_WMCLASS", applicationId, 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", applicationId, 0);
  SDL_SetHint(SDL_HINT_APP_NAME, displayName);
}

SdlWindowHost::SdlWindowHost() : videoReady_(StartVideo()) {}

SdlWindowHost::~SdlWindowHost() {
  Destroy();
  // Destroy may have just parked the window here because a hold remains; the host is going, so it
  // is destroyed regardless of the count.
  if (closedWhileHeld_) SDL_DestroyWindow(closedWhileHeld_);
}

WindowMetrics SdlWindowHost::Metrics() {
  SDL_DisplayMode desktop{};
  if (!videoReady_ || SDL_GetDesktopDisplayMode(0, &desktop) != 0) return {640, 480, 0, 0, 0};
  return {desktop.w, desktop.h, 0, 0, 0};
}

bool SdlWindowHost::Create(const WindowDesc& desc) {
  // A second Create while a window is open fails and leaves that window as it is.
  if (!videoReady_ || window_) return false;
  const Uint32 flags = SDL_WINDOW_SHOWN | (desc.openGL ? SDL_WINDOW_OPENGL : 0);
  window_ = SDL_CreateWindow(desc.title, desc.rect.left, desc.rect.top, desc.rect.Width(), desc.rect.Height(),
                             flags);
  if (!window_) return false;
  // An icon that cannot be decoded does not fail Create. SDL copies the icon's pixels, so the
  // surface can be freed at once.
  if (SDL_Surface* icon = LoadPngIcon(desc.iconPng, desc.iconPngSize)) {
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }
  return true;
}

void SdlWindowHost::Destroy() {
  if (!window_) return;
  if (glHolds_ > 0) {
    SDL_HideWindow(window_);
    closedWhileHeld_ = window_;
  } else {
    SDL_DestroyWindow(window_);
  }
  // Cleared in both cases, so IsOpen is false at once even while the hidden window lives on for
  // its holds.
  window_ = nullptr;
}

void SdlWindowHost::ReleaseGlHold() {
  // With two holds, the first release leaves 1 and returns; the second reaches 0 and destroys the
  // parked window. A window still open is not touched.
  if (--glHolds_ > 0 || !closedWhileHeld_) return;
  SDL_DestroyWindow(closedWhileHeld_);
  closedWhileHeld_ = nullptr;
}

bool SdlWindowHost::PollEvent(WindowEvent& event) {
  if (!videoReady_) return false;
  SDL_Event sdlEvent;
  // Events without a translation are dropped here, so false means the queue is empty, not that the
  // next event was irrelevant.
  while (SDL_PollEvent(&sdlEvent)) {
    if (TranslateEvent(sdlEvent, event)) return true;
  }
  return false;
}

WindowRect SdlWindowHost::WindowRectangle() {
  if (!window_) return {};
  int x = 0, y = 0, width = 0, height = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &width, &height);
  return {x, y, x + width, y + height};
}

WindowRect SdlWindowHost::ClientRectangle() {
  if (!window_) return {};
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  return {0, 0, width, height};
}

WindowRect SdlWindowHost::ClientToScreen(const WindowRect& client) {
  // With the window at (100, 50), the client rectangle {0, 0, 640, 480} becomes {100, 50, 740,
  // 530}.
  const WindowRect window = WindowRectangle();
  return {client.left + window.left, client.top + window.top, client.right + window.left,
          client.bottom + window.top};
}

void SdlWindowHost::Place(const WindowRect& rect, bool topmost) {
  if (!window_) return;
  SDL_SetWindowSize(window_, rect.Width(), rect.Height());
  SDL_SetWindowPosition(window_, rect.left, rect.top);
  SDL_SetWindowAlwaysOnTop(window_, topmost ? SDL_TRUE : SDL_FALSE);
  SDL_ShowWindow(window_);
}

void SdlWindowHost::ShowCursor(bool visible) {
  if (videoReady_) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}
