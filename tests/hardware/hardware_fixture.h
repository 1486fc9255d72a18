#pragma once
// A hardware display on an offscreen OpenGL context, with a renderer in hardware mode drawing into it and
// a helper that queues screen polygons directly. Skips the test when no context can be made.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "content/entity.h"
#include "content/scene.h"
#include "content/surface.h"
#include "display/hardware_display.h"
#include "display/hardware_frame_target.h"
#include "engine/raster_target.h"
#include "engine/renderer.h"
#include "images/hardware_services.h"
#include "raster/hardware/hardware_frame_drawer.h"
#include "tests/packed_colour.h"

struct HardwareStart {
  std::unique_ptr<DisplayDriver> driver;  // none: the GL device's own formats
  const DeviceEntry* device = nullptr;
  bool windowed = true;
  bool force16BitTextures = false;
};

class HardwareTest : public testing::Test {
 protected:
  static constexpr int32_t WIDTH = 64, HEIGHT = 48;

  explicit HardwareTest(int32_t width = WIDTH, int32_t height = HEIGHT);
  ~HardwareTest() override;
  void SetUp() override;

  // Creates the DirectDraw object and sets the display up; false with errorText set on failure.
  bool Start(HardwareStart start = {});
  void Stop();

  Surface& SurfaceWith(uint32_t renderFlags, uint32_t colour = 0, uint32_t options = 0);
  // A rectangle x0..x1 by y0..y1 at depth z, listed clockwise on the screen, queued as the engine would.
  ScreenPolygon& Queue(float x0, float y0, float x1, float y1, float z, Surface& surface,
                       float transparency = 0.0f, Entity* owner = nullptr);
  // The last queued polygon's vertices.
  ScreenVertex* Vertices() { return lastVertices_; }

  // BeginFrame, DrawFrame and Present of the renderer, then the render surface read back.
  void DrawFrame();
  uint32_t Pixel(int32_t x, int32_t y) const { return pixels_[size_t(y) * width_ + x]; }

  Direct3DDevice& device() { return *display.device; }

  char errorText[DISPLAY_TEXT_SIZE] = {};
  HardwareDisplay display;
  HardwareServices services;  // the display's, carried by the renderer
  RasterTarget target;
  Renderer renderer;
  Scene scene;
  HardwareFrameTarget frame{display};
  HardwareFrameDrawer drawer{display.device};
  std::deque<Surface> surfaces;

 private:
  int32_t width_, height_;
  std::vector<uint32_t> pixels_;
  ScreenVertex* lastVertices_ = nullptr;
};

// How far apart two colours' channels are, at most.
int ChannelDistance(uint32_t a, uint32_t b);
