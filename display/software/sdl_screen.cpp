#include "display/software/sdl_screen.h"

#include <SDL.h>

#include "display/fitted_rect.h"
#include "display/sdl_display_source.h"
#include "platform/sdl/sdl_window_host.h"

namespace {
PixelFormat FormatOf(const SDL_PixelFormat& format) {
  return RgbFormat(format.BitsPerPixel, format.Rmask, format.Gmask, format.Bmask);
}

bool SameFrameLayout(const SDL_Surface& view, const ScreenPicture& frame) {
  return view.w == frame.width && view.h == frame.height && view.pitch == frame.pitch &&
         view.format->BitsPerPixel == frame.format.bitCount && view.format->Rmask == frame.format.redMask &&
         view.format->Gmask == frame.format.greenMask && view.format->Bmask == frame.format.blueMask;
}

// The largest rectangle of the frame's aspect that fits the screen, centred on it.
// The bars beside or above and below the fitted picture.
void FillBars(SDL_Surface& screen, const SDL_Rect& picture) {
  const Uint32 black = SDL_MapRGB(screen.format, 0, 0, 0);
  const SDL_Rect bars[] = {
      {0, 0, screen.w, picture.y},
      {0, picture.y + picture.h, screen.w, screen.h - picture.y - picture.h},
      {0, picture.y, picture.x, picture.h},
      {picture.x + picture.w, picture.y, screen.w - picture.x - picture.w, picture.h},
  };
  for (const SDL_Rect& bar : bars)
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(&screen, &bar, black);
}
}  // namespace

SdlScreen::SdlScreen(SdlWindowHost& window) : window_(window) {
  // The window's pixels go to the display as they are: SDL would otherwise draw them through a 3D
  // texture, whose filtering moves colours by a step.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

SdlScreen::~SdlScreen() {
  SDL_FreeSurface(frameView_);
}

bool SdlScreen::SelectDriver(const Guid* driver) {
  const int display = SdlDisplayOfGuid(driver);
  if (display < 0 || display >= SDL_GetNumVideoDisplays()) return false;
  display_ = display;
  return true;
}

PixelFormat SdlScreen::WindowFormat() {
  SDL_Window* window = window_.window();
  const SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  return surface ? FormatOf(*surface->format) : PixelFormat{};
}

bool SdlScreen::ModeFormat(int32_t depth, PixelFormat* format) {
  return ModeFormatOfDepth(depth, RGB565_FORMAT, format);
}

bool SdlScreen::EnterFullscreen() {
  SDL_Window* window = window_.window();
  if (!window) return false;
  // Full screen happens on the display the window is on: move it to the chosen one first.
  if (SDL_GetWindowDisplayIndex(window) != display_)
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED_DISPLAY(display_),
                          SDL_WINDOWPOS_CENTERED_DISPLAY(display_));
  return SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
}

void SdlScreen::LeaveFullscreen() {
  if (SDL_Window* window = window_.window()) SDL_SetWindowFullscreen(window, 0);
}

bool SdlScreen::LockWindow(ScreenPicture* picture) {
  SDL_Window* window = window_.window();
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface || SDL_LockSurface(surface) != 0) return false;
  locked_ = surface;
  *picture = {static_cast<uint8_t*>(surface->pixels), surface->pitch, surface->w, surface->h,
              FormatOf(*surface->format)};
  return true;
}

bool SdlScreen::UnlockWindow() {
  if (!locked_) return false;
  SDL_UnlockSurface(locked_);
  locked_ = nullptr;
  SDL_Window* window = window_.window();
  // SDL refuses when the window changed size since its surface was taken: the picture is lost.
  return window && SDL_UpdateWindowSurface(window) == 0;
}

SDL_Surface* SdlScreen::FrameView(const ScreenPicture& frame) {
  if (frameView_ && SameFrameLayout(*frameView_, frame)) {
    frameView_->pixels = frame.pixels;  // a flip changes which buffer is in front
    return frameView_;
  }
  SDL_FreeSurface(frameView_);
  const PixelFormat& format = frame.format;
  frameView_ =
      SDL_CreateRGBSurfaceFrom(frame.pixels, frame.width, frame.height, static_cast<int>(format.bitCount),
                               frame.pitch, format.redMask, format.greenMask, format.blueMask, 0);
  return frameView_;
}

bool SdlScreen::ShowFullscreen(const ScreenPicture& frame) {
  SDL_Window* window = window_.window();
  SDL_Surface* screen = window ? SDL_GetWindowSurface(window) : nullptr;
  SDL_Surface* view = FrameView(frame);
  if (!screen || !view || frame.width <= 0 || frame.height <= 0) return false;
  const WindowRect fitted = FittedRect(frame.width, frame.height, screen->w, screen->h);
  SDL_Rect picture = {fitted.left, fitted.top, fitted.Width(), fitted.Height()};
  FillBars(*screen, picture);
  SDL_BlitScaled(view, nullptr, screen, &picture);
  return SDL_UpdateWindowSurface(window) == 0;
}

bool SdlScreen::Restore() {
  SDL_Window* window = window_.window();
  return window && SDL_GetWindowSurface(window) != nullptr;
}
