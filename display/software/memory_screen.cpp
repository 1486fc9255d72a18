/*
 * Presented pictures are kept in public buffers with counters beside them. Window drawing goes
 * through LockWindow and UnlockWindow, full-screen frames through ShowFullscreen, and all three
 * fail after LoseSurfaces until Restore clears the shared flag.
 */
#include "display/software/memory_screen.h"

#include <cstring>

bool MemoryScreen::ModeFormat(int32_t depth, PixelFormat* format) {
  return ModeFormatOfDepth(depth, sixteenBitFormat, format);
}

bool MemoryScreen::EnterFullscreen() {
  if (fullscreenRefused) return false;
  fullscreen = true;
  return true;
}

bool MemoryScreen::LockWindow(ScreenPicture* picture) {
  if (lost_) return false;
  const WindowRect client = window_.ClientRectangle();
  const int32_t bytesPerPixel = static_cast<int32_t>(windowFormat_.bitCount / 8);
  // The picture is made anew, zeroed, only when the client area's size changed; otherwise earlier
  // drawing stays. A resize can move the buffer, so pointers from an earlier lock must not be
  // kept.
  if (client.Width() != windowWidth || client.Height() != windowHeight) {
    windowWidth = client.Width();
    windowHeight = client.Height();
    windowPitch = windowWidth * bytesPerPixel;
    windowPixels.assign(static_cast<size_t>(windowPitch) * windowHeight, 0);
  }
  *picture = {windowPixels.data(), windowPitch, windowWidth, windowHeight, windowFormat_};
  return true;
}

bool MemoryScreen::UnlockWindow() {
  if (lost_) return false;
  ++windowUpdates;
  return true;
}

bool MemoryScreen::ShowFullscreen(const ScreenPicture& frame) {
  if (lost_ || !fullscreen) return false;
  // Rows are stored without padding: 5 pixels of 16 bits with a source pitch of 12 take 10 bytes
  // each.
  const int32_t rowBytes = frame.width * static_cast<int32_t>(frame.format.bitCount / 8);
  fullscreenPixels.resize(static_cast<size_t>(rowBytes) * frame.height);
  for (int32_t y = 0; y < frame.height; ++y)
    std::memcpy(fullscreenPixels.data() + static_cast<size_t>(y) * rowBytes,
                frame.pixels + static_cast<size_t>(y) * frame.pitch, static_cast<size_t>(rowBytes));
  fullscreenFrame = {fullscreenPixels.data(), rowBytes, frame.width, frame.height, frame.format};
  ++fullscreenShows;
  return true;
}

bool MemoryScreen::Restore() {
  lost_ = false;
  ++restores;
  return true;
}
