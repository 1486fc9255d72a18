#include "driver/hardware_show_display.h"

#include <utility>

#include "display/hardware_display.h"
#include "driver/hardware_services.h"
#include "engine/raster_target.h"
#include "platform/message_box.h"

HardwareShowDisplay::HardwareShowDisplay(DisplaySource* source, WindowHost* window,
                                         const ShowSettings& settings, const DeviceEntry* device,
                                         char (&deviceErrorText)[DISPLAY_TEXT_SIZE])
    : source_(source),
      window_(window),
      settings_(settings),
      device_(device),
      deviceErrorText_(deviceErrorText),
      frames_(hardwareDisplay),
      drawer_(hardwareDisplay.device),
      services_(HardwareServicesFor(hardwareDisplay)) {}

HardwareShowDisplay::~HardwareShowDisplay() {
  ReleaseHardwareDisplay(hardwareDisplay);
  Destroy();
}

bool HardwareShowDisplay::Create(const Guid* driver) {
  std::unique_ptr<DisplayDriver> opened;
  if (source_) {
    opened = source_->OpenDriver(driver);
    if (!opened) return false;
  }
  return !Failed(DirectDrawCreateEx(std::move(opened), &hardwareDisplay.directDraw));
}

bool HardwareShowDisplay::Setup(bool windowed, RasterTarget& target) {
  HardwareDisplay& display = hardwareDisplay;
  display.window = window_;
  display.windowed = windowed;
  display.renderWidth = target.renderWidth;
  display.renderHeight = target.renderHeight;
  display.renderDepth = target.renderDepth;
  display.force16BitTextures = settings_.force16BitTextures;
  const bool built = started_ ? RestartHardwareDisplay(display, device_, deviceErrorText_)
                              : SetupHardwareDisplay(display, device_, deviceErrorText_);
  if (!built) return false;
  started_ = true;
  return true;
}

void HardwareShowDisplay::Release(RasterTarget&) {
  ReleaseHardwareDisplay(hardwareDisplay);
}

void HardwareShowDisplay::Destroy() {
  ReleaseAndClear(hardwareDisplay.directDraw);
}

WindowRect* HardwareShowDisplay::SourceRect() {
  return &hardwareDisplay.srcRect;
}

WindowRect* HardwareShowDisplay::DestRect() {
  return &hardwareDisplay.destRect;
}

void HardwareShowDisplay::ReportStartFailure() {
  ShowMessageBox(deviceErrorText_, "Direct3D failure... (usual don't worry)");
}

void HardwareShowDisplay::SwitchOffFog() {
  SwitchOffHardwareFog(hardwareDisplay);
}

void HardwareShowDisplay::BeginFrame(bool clear, uint32_t clearColour, RasterTarget& target) {
  frames_.BeginFrame(clear, clearColour, target);
}

void HardwareShowDisplay::Present() {
  frames_.Present();
}
