#pragma once
// Frames of the hardware path for the offline tools: the hardware display on an offscreen OpenGL context
// of the render size, the scene's images uploaded to it, each presented frame read back.

#include <cstdint>
#include <string>

#include "display/hardware_frame_target.h"
#include "raster/hardware/hardware_frame_drawer.h"

struct Scene;

class HardwareFrames {
 public:
  HardwareFrames();
  ~HardwareFrames();
  HardwareFrames(const HardwareFrames&) = delete;
  HardwareFrames& operator=(const HardwareFrames&) = delete;

  // False, with `error`, when there is no OpenGL or a set-up step fails.
  bool Open(int32_t width, int32_t height, std::string& error);
  // The default maps' and the scene's images onto the device.
  void Upload(Scene& scene);
  FrameTarget& target() { return frame_; }
  FrameDrawer& drawer() { return drawer_; }
  // The last frame drawn, 0x00RRGGBB, rows `pitch` pixels apart.
  bool Read(uint32_t* pixels, int32_t pitch) const { return frame_.ReadFrame(pixels, pitch); }

 private:
  HardwareFrameTarget frame_;
  HardwareFrameDrawer drawer_;
};
