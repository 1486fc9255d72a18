/*
 * Lends the software display's memory to the rasterizer through RasterTarget: the span buffer from
 * Setup to Release, the pixels and pitch anew at each BeginFrame.
 */
#include "driver/software_show_display.h"

#include "display/software/ddraw2d.h"
#include "engine/raster_target.h"
#include "platform/message_box.h"

SoftwareShowDisplay::~SoftwareShowDisplay() {
  ReleaseSoftwareDisplay(display_);
  Destroy();
}

bool SoftwareShowDisplay::Create(const Guid* driver) {
  return !Failed(ddraw2d::DirectDrawCreateEx(screen_, driver, &display_.directDraw));
}

// Takes its size from the target, so RunShow calls SetRenderSize first. The span buffer is handed
// over even when the build fails; FailStart's Release then clears it.
bool SoftwareShowDisplay::Setup(bool windowed, RasterTarget& target) {
  display_.render = {target.renderWidth, target.renderHeight, target.renderDepth};
  const bool built = SetupSoftwareDisplay(display_, windowed);
  target.spanBuffer = display_.spanBuffer;
  return built;
}

// The target's pointers are borrowed from display_, so they are cleared along with it.
void SoftwareShowDisplay::Release(RasterTarget& target) {
  ReleaseSoftwareDisplay(display_);
  target.spanBuffer = nullptr;
  target.pixels = nullptr;
}

void SoftwareShowDisplay::Destroy() {
  ReleaseAndClear(display_.directDraw);
}

void SoftwareShowDisplay::ReportStartFailure() {
  ShowMessageBox(errorText_, "Blah blah blah ... MS rulez you knew that hu!?");
}

void SoftwareShowDisplay::BeginFrame(bool clear, uint32_t clearColour, RasterTarget& target) {
  BeginSoftwareFrame(display_, clear, clearColour);
  target.pixels = display_.pixels;
  target.pitch = display_.pitch;
}

// Both flags are read through the settings reference at each call, so a change made between frames
// counts.
void SoftwareShowDisplay::Present() {
  PresentSoftwareFrame(display_, settings_.windowed, settings_.showRunning);
}
