/*
 * Builds a renderer in hardware mode and wires it to the display, target, frame and drawer that
 * live beside it in the fixture. A test calls Start to bring a device up, then
 * renderer.BeginFrame, Queue for its rectangles, and DrawFrame, which copies the picture into
 * pixels_ for Pixel to read. Stop takes the display down and also runs at the head of Start and in
 * the destructor.
 */
#include "tests/hardware/hardware_fixture.h"

#include <algorithm>
#include <cstdlib>

#include "display/device/gl_context.h"
#include "driver/hardware_services.h"
#include "formats/image.h"
#include "images/mul_table.h"

HardwareTest::HardwareTest(int32_t width, int32_t height)
    : services(HardwareServicesFor(display)),
      width_(width),
      height_(height),
      pixels_(size_t(width) * height) {
  BuildMulTable();
  target.SetRenderSize(width, height, 32);
  renderer.mode = RENDER_HARDWARE;
  renderer.rasterTarget = &target;
  renderer.frameTarget = &frame;
  renderer.frameDrawer = &drawer;
  renderer.hardware = &services;
  renderer.maxPolygons = 300;
  renderer.maxCorners = 3000;
  renderer.AllocateBuffers(1);
  scene.keyScale = 256.0f;
  scene.clipTop = 0;
  scene.clipBottom = 480;
  renderer.currentScene = &scene;
}

HardwareTest::~HardwareTest() {
  Stop();
}

void HardwareTest::SetUp() {
  const char* reason = "";
  // GTEST_SKIP returns from this function only, so a derived SetUp has to check IsSkipped before
  // it goes on.
  if (!OffscreenGlAvailable(&reason)) GTEST_SKIP() << reason;
}

bool HardwareTest::Start(HardwareStart start) {
  Stop();
  // The result is not looked at here: without a DirectDraw object SetupHardwareDisplay fails at
  // the cooperative level and fills errorText.
  DirectDrawCreateEx(std::move(start.driver), &display.directDraw);
  display.window = nullptr;
  display.windowed = start.windowed;
  display.renderWidth = width_;
  display.renderHeight = height_;
  display.renderDepth = 32;
  display.force16BitTextures = start.force16BitTextures;
  return SetupHardwareDisplay(display, start.device, errorText);
}

void HardwareTest::Stop() {
  for (Surface& s : surfaces)
    for (TexMap*& map : s.stageMap) map = nullptr;
  ReleaseHardwareDisplay(display);
  ReleaseAndClear(display.directDraw);
  display = HardwareDisplay{};
}

Surface& HardwareTest::SurfaceWith(uint32_t renderFlags, uint32_t colour, uint32_t options) {
  // A deque keeps its elements in place as it grows at the end, so references handed out earlier
  // stay valid.
  Surface& s = surfaces.emplace_back();
  s.renderFlags = renderFlags;
  s.options = options;
  s.surfaceColour[0] = formats::Blue(colour);
  s.surfaceColour[1] = formats::Green(colour);
  s.surfaceColour[2] = formats::Red(colour);
  return s;
}

ScreenPolygon& HardwareTest::Queue(float x0, float y0, float x1, float y1, float z, Surface& surface,
                                   float transparency, Entity* owner) {
  ScreenPolygon& polygon = *renderer.polygonCursor;
  polygon = ScreenPolygon{4, owner, &surface, transparency, renderer.vertexCursor, 0};
  const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  for (int i = 0; i < 4; ++i) {
    ScreenVertex v{};
    v.x = corners[i][0];
    v.y = corners[i][1];
    v.z = z;
    // Texture coordinates spanning the rectangle once, for every stage.
    for (int stage = 0; stage < 4; ++stage) {
      v.u[stage] = i == 1 || i == 2 ? 1.0f : 0.0f;
      v.v[stage] = i >= 2 ? 1.0f : 0.0f;
    }
    renderer.vertexCursor[i] = v;
  }
  // Taken before the commit so that Vertices() points at the first of these four corners, which
  // tests edit before drawing.
  lastVertices_ = renderer.vertexCursor;
  renderer.CommitStaged(4);
  EXPECT_TRUE(renderer.QueuePolygon(z, transparency > 0.0f ||
                                           (surface.renderFlags & (SURF_ADDITIVE | SURF_TRANSMAP)) ||
                                           (surface.options & SURFOPT_TEXALPHA)));
  return polygon;
}

void HardwareTest::DrawFrame() {
  // BeginFrame is left to the caller, since polygons are queued between the two.
  renderer.DrawFrame();
  renderer.Present();
  ASSERT_TRUE(frame.ReadFrame(pixels_.data(), width_));
}

int ChannelDistance(uint32_t a, uint32_t b) {
  // Rgb(128, 0, 100) against Rgb(127, 0, 102) gives 1, 0 and 2, so 2; the int casts let a
  // difference go negative before abs.
  return std::max({std::abs(int(formats::Red(a)) - int(formats::Red(b))),
                   std::abs(int(formats::Green(a)) - int(formats::Green(b))),
                   std::abs(int(formats::Blue(a)) - int(formats::Blue(b)))});
}
