#pragma once
// The hardware path as the show's display: its own hardware display (display/hardware_display.h) on the
// chosen device, with the device's frame bracket (display/hardware_frame_target.h), the device's frame
// drawer (raster/hardware/hardware_frame_drawer.h) and the services (driver/hardware_services.h) that let
// textures and fog reach the device while it exists. A start that fails is reported with the text the
// set-up left for its failing step.

#include "display/display_config.h"
#include "display/display_source.h"
#include "display/hardware_display.h"
#include "display/hardware_frame_target.h"
#include "driver/settings.h"
#include "driver/show_display.h"
#include "raster/hardware/hardware_frame_drawer.h"

class HardwareShowDisplay final : public ShowDisplay {
 public:
  // `source` opens the chosen driver (none: the OpenGL device's own formats); `window` none draws
  // offscreen; `device` is the chosen Direct3D device (none: the DirectDraw object's own).
  HardwareShowDisplay(DisplaySource* source, WindowHost* window, const ShowSettings& settings,
                      const DeviceEntry* device, char (&deviceErrorText)[DISPLAY_TEXT_SIZE]);
  ~HardwareShowDisplay() override;

  bool Create(const Guid* driver) override;
  bool Setup(bool windowed, RasterTarget& target) override;
  void Release(RasterTarget& target) override;
  void Destroy() override;
  WindowRect* SourceRect() override;
  WindowRect* DestRect() override;
  void ReportStartFailure() override;
  void SwitchOffFog() override;

  void BeginFrame(bool clear, uint32_t clearColour, RasterTarget& target) override;
  void Present() override;

  // The render surface's pixels (HardwareFrameTarget::ReadFrame), for offline runs.
  bool ReadFrame(uint32_t* pixels, int32_t pitch) const { return frames_.ReadFrame(pixels, pitch); }

 protected:
  FrameDrawer& Drawer() override { return drawer_; }
  const HardwareServices* Hardware() override { return &services_; }

 private:
  DisplaySource* source_;
  WindowHost* window_;
  const ShowSettings& settings_;
  const DeviceEntry* device_;
  char (&deviceErrorText_)[DISPLAY_TEXT_SIZE];
  HardwareDisplay display_;
  HardwareFrameTarget frames_;
  HardwareFrameDrawer drawer_;
  HardwareServices services_;
  bool started_ = false;  // a set-up succeeded: the next ones restore the textures too
};
