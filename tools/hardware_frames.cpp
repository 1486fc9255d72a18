#include "tools/hardware_frames.h"

#include "content/scene.h"
#include "content/upload_textures.h"
#include "display/hardware_display.h"
#include "driver/hardware_services.h"
#include "engine/renderer.h"

HardwareFrames::HardwareFrames()
    : frame_(hardwareDisplay), drawer_(hardwareDisplay.device), services_(HardwareServicesFor(hardwareDisplay)) {}

HardwareFrames::~HardwareFrames() {
  // A texture released later still gives its surface back: it holds the context its GL names live in.
  ReleaseHardwareDisplay(hardwareDisplay);
  ReleaseAndClear(hardwareDisplay.directDraw);
}

bool HardwareFrames::Open(int32_t width, int32_t height, std::string& error) {
  HardwareDisplay& display = hardwareDisplay;
  DirectDrawCreateEx(nullptr, &display.directDraw);
  display.window = nullptr;  // offscreen
  display.windowed = true;
  display.renderWidth = width;
  display.renderHeight = height;
  display.renderDepth = 32;
  char errorText[DISPLAY_TEXT_SIZE] = {};
  if (!SetupHardwareDisplay(display, nullptr, errorText)) {
    error = std::string("hardware display: ") + errorText;
    return false;
  }
  return true;
}

void HardwareFrames::AttachTo(Renderer& renderer) {
  renderer.frameTarget = &frame_;
  renderer.frameDrawer = &drawer_;
  renderer.hardware = &services_;
}

void HardwareFrames::Upload(Scene& scene) {
  UploadDefaultMaps(*scene.renderer);
  scene.UploadTextures();
}
