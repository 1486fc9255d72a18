/*
 * Keeps one HardwareDisplay record from which the frame bracket, drawer and services are all
 * built. Create makes the DirectDraw object, Setup fills the record and builds or restarts the
 * display, and frames then pass through BeginFrame and Present. Release gives up the display but
 * keeps the DirectDraw object, which Destroy drops last.
 */
#include "driver/hardware_show_display.h"

#include <utility>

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
      frames_(display_),
      drawer_(display_.device),
      services_(HardwareServicesFor(display_)) {}

HardwareShowDisplay::~HardwareShowDisplay() {
  ReleaseHardwareDisplay(display_);
  Destroy();
}

bool HardwareShowDisplay::Create(const Guid* driver) {
  std::unique_ptr<DisplayDriver> opened;
  // Without a source, DirectDrawCreateEx gets an empty driver; a source that fails to open one
  // ends here, before the call.
  if (source_) {
    opened = source_->OpenDriver(driver);
    if (!opened) return false;
  }
  return !Failed(DirectDrawCreateEx(std::move(opened), &display_.directDraw));
}

bool HardwareShowDisplay::Setup(bool windowed, RasterTarget& target) {
  // Copied anew on each call, so a restart sees the current windowed choice, render size and
  // texture setting.
  display_.window = window_;
  display_.windowed = windowed;
  display_.renderWidth = target.renderWidth;
  display_.renderHeight = target.renderHeight;
  display_.renderDepth = target.renderDepth;
  display_.force16BitTextures = settings_.force16BitTextures;
  // Release leaves started_ set, so after one success every later call restarts; until then a
  // retry is a full set-up.
  const bool built = started_ ? RestartHardwareDisplay(display_, device_, deviceErrorText_)
                              : SetupHardwareDisplay(display_, device_, deviceErrorText_);
  if (!built) return false;
  started_ = true;
  return true;
}

void HardwareShowDisplay::Release(RasterTarget&) {
  ReleaseHardwareDisplay(display_);
}

void HardwareShowDisplay::Destroy() {
  ReleaseAndClear(display_.directDraw);
}

WindowRect* HardwareShowDisplay::SourceRect() {
  return &display_.srcRect;
}

WindowRect* HardwareShowDisplay::DestRect() {
  return &display_.destRect;
}

void HardwareShowDisplay::ReportStartFailure() {
  ShowMessageBox(deviceErrorText_, "Direct3D failure... (usual don't worry)");
}

void HardwareShowDisplay::SwitchOffFog() {
  SwitchOffHardwareFog(display_);
}

void HardwareShowDisplay::BeginFrame(bool clear, uint32_t clearColour, RasterTarget& target) {
  frames_.BeginFrame(clear, clearColour, target);
}

void HardwareShowDisplay::Present() {
  frames_.Present();
}
