#include "tools/hardware_frames.h"

#include "content/scene.h"
#include "content/upload_textures.h"
#include "display/hardware_display.h"
#include "driver/hardware_hooks.h"

HardwareFrames::HardwareFrames() : frame_(hardwareDisplay), drawer_(hardwareDisplay.device) {}

HardwareFrames::~HardwareFrames() {
  ReleaseHardwareDisplay(hardwareDisplay);
  // The hooks stay: a texture released later still holds the context its GL names live in.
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
  InstallHardwareHooks();
  return true;
}

void HardwareFrames::Upload(Scene& scene) {
  UploadDefaultMaps();
  scene.UploadTextures();
}
