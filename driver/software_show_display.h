#pragma once
// The software path as the show's display: the software display (display/software/software_display.h) on a
// DisplayScreen, bracketing each frame for the rasterizer. A start that fails is reported with the
// enumeration's general error text, as it stands then.

#include "display/software/display_screen.h"
#include "display/software/software_display.h"
#include "driver/settings.h"
#include "driver/show_display.h"

class SoftwareShowDisplay final : public ShowDisplay {
 public:
  SoftwareShowDisplay(DisplayScreen& screen, WindowHost& window, const ShowSettings& settings,
                      const char* errorText)
      : screen_(screen), settings_(settings), errorText_(errorText) {
    display_.window = &window;
  }
  ~SoftwareShowDisplay() override;

  bool Create(const Guid* driver) override;
  bool Setup(bool windowed, RasterTarget& target) override;
  void Release(RasterTarget& target) override;
  void Destroy() override;
  WindowRect* SourceRect() override { return &display_.srcRect; }
  WindowRect* DestRect() override { return &display_.destRect; }
  void ReportStartFailure() override;

  void BeginFrame(bool clear, uint32_t clearColour, RasterTarget& target) override;
  void Present() override;

  const SoftwareDisplay& display() const { return display_; }

 private:
  DisplayScreen& screen_;
  const ShowSettings& settings_;
  const char* errorText_;
  SoftwareDisplay display_;
};
