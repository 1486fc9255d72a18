#pragma once
// Where the primary surface's pictures become visible: the show window's client area while the display
// cooperates normally, the whole screen while it is held exclusively in a display mode. Two back-ends: the
// SDL window of the player (display/software/sdl_screen.h) and a picture kept in memory for tests and offline
// runs (display/software/memory_screen.h).
//
// A full-screen mode is emulated on the desktop: the mode's frames are kept at their own size and pixel
// format and scaled onto the desktop with their aspect kept, so no real display mode ever changes.

#include <cstdint>

#include "display/display_config.h"
#include "display/pixel_format.h"

struct ScreenPicture {
  uint8_t* pixels = nullptr;
  int32_t pitch = 0;  // bytes from one row to the next
  int32_t width = 0, height = 0;
  PixelFormat format = {};
};

class DisplayScreen {
 public:
  virtual ~DisplayScreen() = default;

  // Chooses the display a driver's guid names (none: the primary display); false when there is none such.
  virtual bool SelectDriver(const Guid* driver) = 0;

  // The pixel format of the window's client area.
  virtual PixelFormat WindowFormat() = 0;
  // The pixel format of the full-screen modes of `depth` bits; false when the screen has no such modes.
  virtual bool ModeFormat(int32_t depth, PixelFormat* format) = 0;

  virtual bool EnterFullscreen() = 0;
  virtual void LeaveFullscreen() = 0;

  // The window's client area to draw into; false when it is lost (the window changed under it) until
  // Restore. UnlockWindow shows what was drawn; false when the picture was lost meanwhile.
  virtual bool LockWindow(ScreenPicture* picture) = 0;
  virtual bool UnlockWindow() = 0;
  // Shows a full-screen frame scaled onto the screen; false when the screen's picture is lost.
  virtual bool ShowFullscreen(const ScreenPicture& frame) = 0;
  // Takes the screen's pictures anew after a loss.
  virtual bool Restore() = 0;

 protected:
  // The modes every screen offers: 24- and 32-bit true colour, and 16 bits in the screen's own masks.
  static bool ModeFormatOfDepth(int32_t depth, const PixelFormat& sixteenBit, PixelFormat* format) {
    switch (depth) {
      case 16:
        *format = sixteenBit;
        return true;
      case 24:
        *format = RGB888_FORMAT;
        return true;
      case 32:
        *format = XRGB8888_FORMAT;
        return true;
      default:
        return false;
    }
  }
};
