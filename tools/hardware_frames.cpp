#include "tools/hardware_frames.h"

#include "content/scene.h"
#include "content/upload_textures.h"
#include "engine/raster_target.h"

// No display source, no window and no chosen device: the OpenGL device's own formats, offscreen.
HardwareFrames::HardwareFrames() : display_(nullptr, nullptr, settings_, nullptr, errorText_) {}

bool HardwareFrames::Open(int32_t width, int32_t height, std::string& error) {
  RasterTarget size;
  size.SetRenderSize(width, height, 32);
  if (!display_.Create(nullptr) || !display_.Setup(true, size)) {
    error = std::string("hardware display: ") + (errorText_[0] ? errorText_ : "no DirectDraw object");
    return false;
  }
  return true;
}

void HardwareFrames::Upload(Scene& scene) {
  UploadDefaultMaps(*scene.renderer);
  scene.UploadTextures();
}
