#pragma once
// The player's DisplayScreen: the SDL window of the show. Windowed pictures are drawn straight into the
// window's surface; full screen is the desktop's own (a borderless window over the whole display), on
// which each frame of the emulated display mode is scaled up with its aspect kept, the rest black.
// Frames of 16 or 24 bits are expanded to the window's format on the way.

#include <cstdint>

#include "display/software/display_screen.h"

class SdlWindowHost;
struct SDL_Surface;

class SdlScreen final : public DisplayScreen {
 public:
  explicit SdlScreen(SdlWindowHost& window);
  ~SdlScreen() override;
  SdlScreen(const SdlScreen&) = delete;
  SdlScreen& operator=(const SdlScreen&) = delete;

  bool SelectDriver(const Guid* driver) override;
  PixelFormat WindowFormat() override;
  bool ModeFormat(int32_t depth, PixelFormat* format) override;
  bool EnterFullscreen() override;
  void LeaveFullscreen() override;
  bool LockWindow(ScreenPicture* picture) override;
  bool UnlockWindow() override;
  bool ShowFullscreen(const ScreenPicture& frame) override;
  bool Restore() override;

 private:
  // An SDL view of a frame's pixels, kept while frames keep their size and format.
  SDL_Surface* FrameView(const ScreenPicture& frame);

  SdlWindowHost& window_;
  int display_ = 0;
  SDL_Surface* locked_ = nullptr;
  SDL_Surface* frameView_ = nullptr;
};
