#pragma once
// A DisplayScreen kept in memory: the window's client area is a picture of the window's size in a chosen
// pixel format, and full-screen frames are kept as they are shown, unscaled, in the mode's format. The
// tests read what was presented from it; offline runs present into it. Losses and refusals are made on
// request, to try the code that answers them.

#include <cstdint>
#include <vector>

#include "display/software/display_screen.h"
#include "platform/window_host.h"

class MemoryScreen final : public DisplayScreen {
 public:
  explicit MemoryScreen(WindowHost& window, PixelFormat windowFormat = XRGB8888_FORMAT)
      : window_(window), windowFormat_(windowFormat) {}

  bool SelectDriver(const Guid* driver) override { return !driver || *driver == secondDriver; }
  PixelFormat WindowFormat() override { return windowFormat_; }
  bool ModeFormat(int32_t depth, PixelFormat* format) override;
  bool EnterFullscreen() override;
  void LeaveFullscreen() override { fullscreen = false; }
  bool LockWindow(ScreenPicture* picture) override;
  bool UnlockWindow() override;
  bool ShowFullscreen(const ScreenPicture& frame) override;
  bool Restore() override;

  // Every picture is lost from now until Restore.
  void LoseSurfaces() { lost_ = true; }

  // What the screen offers: the 16-bit modes' format, whether full screen can be entered, a second driver.
  PixelFormat sixteenBitFormat = RGB565_FORMAT;
  bool fullscreenRefused = false;
  Guid secondDriver = {{0x5D, 1}};

  // What was presented.
  bool fullscreen = false;
  std::vector<uint8_t> windowPixels;  // the client area, rows windowPitch bytes apart
  int32_t windowWidth = 0, windowHeight = 0, windowPitch = 0;
  int32_t windowUpdates = 0;
  std::vector<uint8_t> fullscreenPixels;  // the last full-screen frame, rows fullscreenPitch bytes apart
  ScreenPicture fullscreenFrame;          // its size and format (pixels: fullscreenPixels)
  int32_t fullscreenShows = 0;
  int32_t restores = 0;

 private:
  WindowHost& window_;
  PixelFormat windowFormat_;
  bool lost_ = false;
};
