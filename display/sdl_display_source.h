#pragma once
// The machine's real displays, probed through SDL2 and OpenGL: one driver per SDL video display (index 0
// the primary), each with one device, the OpenGL renderer, when an OpenGL 3.3 core context can be made on
// it. The modes are the sizes the display reports plus the classic 320 x 240 to 1024 x 768 that fit it,
// each at 16 and 32 bits per pixel.

#include <memory>
#include <string>

#include "display/display_source.h"

class SdlDisplaySource final : public DisplaySource {
 public:
  SdlDisplaySource();  // starts SDL's video subsystem for the source's lifetime
  ~SdlDisplaySource() override;
  SdlDisplaySource(const SdlDisplaySource&) = delete;
  SdlDisplaySource& operator=(const SdlDisplaySource&) = delete;

  bool EnumerateDrivers(DriverCallback callback, void* context) override;
  std::unique_ptr<DisplayDriver> OpenDriver(const Guid* guid) override;

 private:
  bool videoStarted_;
};

// The SDL display a driver's guid from this source names (none: the primary display, 0); -1 for a guid
// that names no SDL display.
int SdlDisplayOfGuid(const Guid* guid);

// Whether any display can be opened at all; when not, `reason` tells why in a few words.
bool DisplayAvailable(std::string* reason);
