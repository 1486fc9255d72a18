/*
 * Turns SDL's events into the previewer's own and brings a picture from memory to the screen.
 * After Open has succeeded, a view draws into the image that Canvas returns and then calls
 * Present, which copies it to the window's surface. Canvas also records the size Present works
 * with, so it has to come first. The keys that only change the display are applied to the head-up
 * state here, without touching the window.
 */
#include "tools/view_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "tools/interruption.h"

namespace {
// These are key codes, not positions, so the letters follow the keyboard layout. Shift does not
// change a code: Shift+W still arrives as SDLK_w.
ViewKey KeyOf(SDL_Keycode code) {
  switch (code) {
    case SDLK_SPACE:
      return VIEW_KEY_SPACE;
    case SDLK_LEFT:
      return VIEW_KEY_LEFT;
    case SDLK_RIGHT:
      return VIEW_KEY_RIGHT;
    case SDLK_PAGEUP:
      return VIEW_KEY_PAGE_UP;
    case SDLK_PAGEDOWN:
      return VIEW_KEY_PAGE_DOWN;
    case SDLK_HOME:
      return VIEW_KEY_HOME;
    case SDLK_END:
      return VIEW_KEY_END;
    case SDLK_TAB:
      return VIEW_KEY_TAB;
    case SDLK_F12:
      return VIEW_KEY_F12;
    case SDLK_w:
      return VIEW_KEY_WIREFRAME;
    case SDLK_o:
      return VIEW_KEY_OVERDRAW;
    case SDLK_n:
      return VIEW_KEY_NEAR_CUT;
    case SDLK_k:
      return VIEW_KEY_SORT_KEYS;
    case SDLK_p:
      return VIEW_KEY_POOLS;
    case SDLK_l:
      return VIEW_KEY_LOG;
    case SDLK_h:
      return VIEW_KEY_HIDE;
    case SDLK_c:
      return VIEW_KEY_CAMERA;
    case SDLK_ESCAPE:
    case SDLK_q:
      return VIEW_KEY_QUIT;
    default:
      return VIEW_KEY_OTHER;
  }
}
}  // namespace

// Open can fail between its steps, so each one is undone only if it was reached. The window goes
// before the video subsystem it belongs to.
ViewWindow::~ViewWindow() {
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool ViewWindow::Open(const std::string& title, int32_t width, int32_t height, std::string& error) {
  // Without a display SDL falls back to drivers that show nothing, and the previewer would wait on a
  // window nobody sees.
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no display.
  if (!(x11 && *x11) && !(wayland && *wayland)) {
    error = "needs a display (DISPLAY or WAYLAND_DISPLAY); vrn render draws frames without one";
    return false;
  }
  ResetInterruptionHandlers();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display: ") + SDL_GetError();
    return false;
  }
  // Noted before the window is created, so that the destructor shuts video down even when creating
  // it fails.
  videoStarted_ = true;
  // A window surface that SDL backs with an OpenGL renderer makes GLX current on this thread and
  // collides with the hardware rasterizer's offscreen context; the plain X framebuffer does not.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
  if (!window_) {
    error = std::string("no window: ") + SDL_GetError();
    return false;
  }
  title_ = title;
  return true;
}

// Events the previewer has no use for are passed over inside the loop, so false means that none it
// knows was found. The wait covers only the first SDL event: with 20 ms, a right click after 5 ms
// ends it, and the call may return false early.
bool ViewWindow::NextEvent(ViewEvent& event, int32_t waitMs) {
  SDL_Event e;
  while (waitMs > 0 ? SDL_WaitEventTimeout(&e, waitMs) : SDL_PollEvent(&e)) {
    // Cleared for each event, so that no position, key or shift state of an earlier one is left in
    // fields this kind does not set.
    event = {};
    switch (e.type) {
      case SDL_QUIT:
        event.kind = VIEW_CLOSE;
        return true;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          event.kind = VIEW_CLOSE;
          return true;
        }
        // An uncovered window has kept its size but needs its picture drawn again, so it is
        // reported in the same way.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_EXPOSED) {
          event.kind = VIEW_RESIZED;
          return true;
        }
        break;
      case SDL_KEYDOWN:
        event.kind = VIEW_KEY_DOWN;
        event.key = KeyOf(e.key.keysym.sym);
        event.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
        return true;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // This leaves the switch, not the loop: other buttons are dropped and the next event is
        // looked at.
        if (e.button.button != SDL_BUTTON_LEFT) break;
        event.kind = e.type == SDL_MOUSEBUTTONDOWN ? VIEW_BUTTON_DOWN : VIEW_BUTTON_UP;
        event.x = e.button.x, event.y = e.button.y;
        return true;
      case SDL_MOUSEMOTION:
        event.kind = VIEW_MOTION;
        event.x = e.motion.x, event.y = e.motion.y;
        event.dx = e.motion.xrel, event.dy = e.motion.yrel;
        event.dragging = (e.motion.state & SDL_BUTTON_LMASK) != 0;
        return true;
      case SDL_MOUSEWHEEL:
        event.kind = VIEW_WHEEL;
        // A flipped wheel reports its steps with the sign reversed; negating them, -1 to 1, keeps
        // one direction for the callers.
        event.wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        return true;
      default:
        break;
    }
    waitMs = 0;  // something came: take what else is pending without waiting again
  }
  return false;
}

FrameImage ViewWindow::Canvas() {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  // At least one pixel each way, so the canvas is never empty. Resizing does not clear it: old
  // pixels stay in the buffer until the caller draws over them.
  width_ = std::max(1, w), height_ = std::max(1, h);
  canvas_.resize(size_t(width_) * height_);
  return {canvas_.data(), width_, height_, width_};
}

void ViewWindow::Present() {
  // Fetched at each call, since SDL makes the old surface invalid when the window is resized.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  // The window may have changed size since Canvas was called, so only the part both have is
  // copied: a canvas of 800 by 600 and a surface of 640 by 700 give 640 by 600.
  const int32_t w = std::min(width_, surface->w), h = std::min(height_, surface->h);
  SDL_LockSurface(surface);
  // The source row length is in bytes and follows the whole canvas, not the part copied: 800
  // pixels make 3200.
  SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGB888, canvas_.data(), width_ * 4, surface->format->format,
                    surface->pixels, surface->pitch);
  SDL_UnlockSurface(surface);
  SDL_UpdateWindowSurface(window_);
}

void ViewWindow::SetTitle(const std::string& title) {
  // The views set the title with every picture they present; an unchanged one needs no call to
  // SDL.
  if (title == title_) return;
  title_ = title;
  SDL_SetWindowTitle(window_, title.c_str());
}

void ApplyDisplayKey(ViewKey key, HeadUpState& hud) {
  switch (key) {
    case VIEW_KEY_WIREFRAME:
      hud.overlays ^= OVERLAY_WIREFRAME;
      break;
    case VIEW_KEY_OVERDRAW:
      hud.overlays ^= OVERLAY_OVERDRAW;
      break;
    case VIEW_KEY_NEAR_CUT:
      hud.overlays ^= OVERLAY_NEAR_CUT;
      break;
    case VIEW_KEY_SORT_KEYS:
      hud.overlays ^= OVERLAY_SORT_KEYS;
      break;
    case VIEW_KEY_POOLS:
      hud.overlays ^= OVERLAY_POOLS;
      break;
    case VIEW_KEY_LOG:
      hud.logVisible = !hud.logVisible;
      break;
    case VIEW_KEY_HIDE:
      hud.visible = !hud.visible;
      break;
    default:
      break;  // the views' own keys
  }
}
