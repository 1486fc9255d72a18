#pragma once
// Frames of the hardware path for the offline tools: the player's hardware show display on an offscreen
// OpenGL context of the render size, the scene's images uploaded to it, each presented frame read back.

#include <cstdint>
#include <string>

#include "display/display_config.h"
#include "driver/hardware_show_display.h"
#include "driver/settings.h"

struct Renderer;
struct Scene;

class HardwareFrames {
 public:
  HardwareFrames();
  HardwareFrames(const HardwareFrames&) = delete;
  HardwareFrames& operator=(const HardwareFrames&) = delete;

  // False, with `error`, when there is no OpenGL or a set-up step fails.
  bool Open(int32_t width, int32_t height, std::string& error);
  // The renderer frames, draws and uploads with the hardware display (ShowDisplay::AttachTo).
  void AttachTo(Renderer& renderer) { display_.AttachTo(renderer); }
  // The default maps' and the scene's images onto the device, through its renderer's services.
  void Upload(Scene& scene);
  // The last frame drawn, 0x00RRGGBB, rows `pitch` pixels apart.
  bool Read(uint32_t* pixels, int32_t pitch) const { return display_.ReadFrame(pixels, pitch); }

 private:
  ShowSettings settings_;
  char errorText_[DISPLAY_TEXT_SIZE] = {};
  HardwareShowDisplay display_;
};
