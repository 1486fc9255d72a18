// Renderer::DrawFrame with the software drawer: painter's order, the filler's colour sources, fog, and
// the queue reset that ends every frame whatever draws it.

#include "raster/draw_frame.h"

#include <deque>

#include "content/entity.h"
#include "content/scene.h"
#include "images/mul_table.h"
#include "raster/pixel_ops.h"
#include "raster/raster_bands.h"
#include "tests/raster/raster_kit.h"

namespace {

constexpr uint32_t RED = Rgb(255, 0, 0), GREEN = Rgb(0, 255, 0), BACKGROUND = Rgb(10, 20, 30);

class DrawFrameTest : public ::testing::Test {
 protected:
  DrawFrameTest() : frame(64, 48) {
    BuildMulTable();
    frame.Attach(target);
    renderer.rasterTarget = &target;
    renderer.frameTarget = &frame;
    renderer.frameDrawer = &drawer;
    renderer.maxPolygons = 300;
    renderer.maxCorners = 3000;
    EXPECT_TRUE(renderer.AllocateBuffers(POOL_DIVISOR));
    scene.keyScale = 256.0f;
    scene.clipTop = 0;
    scene.clipBottom = 480;
    scene.fogStart.value = 100.0f;
    scene.fogEnd.value = 200.0f;
    scene.fogColour = FOG;
    renderer.currentScene = &scene;
    renderer.clearColour = BACKGROUND;
    renderer.BeginFrame(true);
  }
  ~DrawFrameTest() override { target.FreeDepthBuffer(); }

  Surface& SurfaceWith(uint32_t renderFlags, uint32_t colour = 0) {
    Surface& s = surfaces.emplace_back();
    s.renderFlags = renderFlags;
    s.surfaceColour[0] = Blue(colour);
    s.surfaceColour[1] = Green(colour);
    s.surfaceColour[2] = Red(colour);
    return s;
  }

  // Stages a rectangle at the pools' cursors with every vertex at depth z, commits and queues it.
  ScreenPolygon& Queue(float x0, float x1, float z, Surface& surface, Entity* owner = nullptr) {
    ScreenPolygon& polygon = *renderer.polygonCursor;
    polygon = ScreenPolygon{4, owner, &surface, 0.0f, renderer.vertexCursor, 0};
    const float y0 = 4, y1 = 12;
    const ScreenVertex corners[4] = {Vertex(x0, y0, z), Vertex(x1, y0, z), Vertex(x1, y1, z),
                                     Vertex(x0, y1, z)};
    std::copy(corners, corners + 4, renderer.vertexCursor);
    renderer.CommitStaged(4);
    EXPECT_TRUE(renderer.QueuePolygon(z, false));
    return polygon;
  }

  uint32_t Pixel(int32_t x) const { return frame.Pixel(x, 8) & 0xFFFFFF; }

  static constexpr uint32_t FOG = Rgb(0, 255, 30);
  OffscreenTarget frame;
  SoftwareFrameDrawer drawer;
  RasterTarget target;
  Renderer renderer;
  Scene scene;
  std::deque<Surface> surfaces;
};

TEST_F(DrawFrameTest, FarPolygonsAreDrawnFirst) {
  Queue(0, 20, 10, SurfaceWith(SURF_SOLID, RED));
  Queue(10, 30, 50, SurfaceWith(SURF_SOLID, GREEN));
  renderer.DrawFrame();
  EXPECT_EQ(Pixel(5), RED);
  EXPECT_EQ(Pixel(15), RED);  // the nearer one covers the farther
  EXPECT_EQ(Pixel(25), GREEN);
  EXPECT_EQ(Pixel(40), BACKGROUND);
}

TEST_F(DrawFrameTest, EqualKeysAreDrawnInReverseQueueOrder) {
  Queue(0, 20, 10, SurfaceWith(SURF_SOLID, RED));
  Queue(10, 30, 10, SurfaceWith(SURF_SOLID, GREEN));
  renderer.DrawFrame();
  EXPECT_EQ(Pixel(15), RED);  // queued first, drawn last
}

TEST_F(DrawFrameTest, EveryDrawerAndNoneEndWithAnEmptyQueue) {
  for (FrameDrawer* chosen : {static_cast<FrameDrawer*>(&drawer), static_cast<FrameDrawer*>(nullptr)}) {
    SCOPED_TRACE(chosen ? "software" : "none");
    renderer.frameDrawer = chosen;
    renderer.BeginFrame(true);
    Queue(0, 20, 10, SurfaceWith(SURF_SOLID, RED));
    Queue(10, 30, 10, SurfaceWith(SURF_SOLID, GREEN));
    renderer.DrawFrame();
    EXPECT_EQ(Pixel(15), chosen ? RED : BACKGROUND);
    EXPECT_EQ(renderer.polygonCount, 0u);
    EXPECT_EQ(renderer.previousPolygonCount, 2u);
    EXPECT_EQ(renderer.sortCursor[0], renderer.sortBuffer[0]);
    EXPECT_EQ(renderer.sortCursor[1], renderer.sortBuffer[1]);
    EXPECT_EQ(renderer.polygonCursor, renderer.polygonPool);
    EXPECT_EQ(renderer.vertexCursor, renderer.vertexPool);
  }
}

// Drawn in bands, the frame is cleared by the bands as they draw, and still when nothing is queued.
TEST_F(DrawFrameTest, BandsClearTheFrameAsTheyDrawIt) {
  RasterBands bands(3, 64);
  renderer.rasterBands = &bands;
  renderer.mode = RENDER_SOFTWARE;
  for (const bool queued : {true, false}) {
    SCOPED_TRACE(queued);
    Queue(0, 20, 10, SurfaceWith(SURF_SOLID, RED));
    renderer.DrawFrame();
    renderer.clearColour = Rgb(7, 8, 9);
    renderer.BeginFrame(true);
    if (queued) Queue(10, 30, 10, SurfaceWith(SURF_SOLID, GREEN));
    renderer.DrawFrame();
    EXPECT_EQ(Pixel(5), Rgb(7, 8, 9));
    EXPECT_EQ(Pixel(15), queued ? GREEN : Rgb(7, 8, 9));
    for (int32_t y = 0; y < 48; ++y) EXPECT_EQ(frame.Pixel(63, y) & 0xFFFFFF, Rgb(7, 8, 9)) << y;
    renderer.clearColour = BACKGROUND;
    renderer.BeginFrame(true);
  }
}

// The filler's colour: the polygon's own colour with SURF_POLYCOLOUR, else the surface's; textures
// from stage 1 when stage 0 is off. The maps are uniform, so the pixel tells which map was read.
TEST_F(DrawFrameTest, FillersTakeTheirColourFromTheFlagsMaps) {
  TestMap stage0, stage1, transMap;
  MakeWrapped(stage0, [](uint32_t, uint32_t) { return Rgb(200, 100, 50); });
  MakeWrapped(stage1, [](uint32_t, uint32_t) { return Rgb(50, 100, 200); });
  MakeWrapped(transMap, [](uint32_t, uint32_t) { return 0; });
  SetTransmission(transMap, [](uint32_t, uint32_t) { return 0; });
  struct Case {
    uint32_t flags;
    uint32_t expected;
  };
  const uint32_t surfaceColour = Rgb(1, 2, 3), flatColour = Rgb(255, 128, 0);
  const Case cases[] = {
      {SURF_SOLID, surfaceColour},
      {SURF_SOLID | SURF_POLYCOLOUR, flatColour},
      {SURF_TEX0, Rgb(200, 100, 50)},
      {SURF_TEX1, Rgb(50, 100, 200)},
      {SURF_TEX0 | SURF_POLYCOLOUR, Rgb(200, 50, 0)},  // MUL[255][200], MUL[128][100], MUL[0][50]
      {SURF_TRANSMAP, surfaceColour},
      {SURF_TRANSMAP | SURF_POLYCOLOUR, flatColour},
      {SURF_TRANSMAP | SURF_TEX1, Rgb(50, 100, 200)},
      {SURF_TEX0 | SURF_POLYCOLOUR | SURF_ADDITIVE, Rgb(210, 70, 30)},  // FillGeneral onto the background
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.flags);
    renderer.BeginFrame(true);
    Surface& surface = SurfaceWith(c.flags, surfaceColour);
    surface.stageMap[0] = &stage0.map;
    surface.stageMap[1] = &stage1.map;
    surface.stageMap[3] = &transMap.map;
    Queue(0, 20, 10, surface).flatColour = flatColour;
    renderer.DrawFrame();
    EXPECT_EQ(Pixel(5), c.expected);
  }
}

class FogFrameTest : public DrawFrameTest {
 protected:
  FogFrameTest() {
    renderer.fogEnabled = true;
    EXPECT_TRUE(target.AllocateDepthBuffer());
    clear.unaffectedByFog = 1;
  }
  Entity clear, fogged;
};

// Both polygons lie at depth 150, halfway into the fog; the pixels no polygon covers take the full fog
// colour.
TEST_F(FogFrameTest, FogSparesUnaffectedEntitiesAndFillsUncoveredPixels) {
  Queue(0, 10, 150, SurfaceWith(SURF_SOLID, RED), &clear);
  Queue(20, 30, 150, SurfaceWith(SURF_SOLID, RED), &fogged);
  Queue(40, 50, 150, SurfaceWith(SURF_SOLID, RED));  // no owner: fogged
  renderer.DrawFrame();
  EXPECT_EQ(Pixel(5), RED);
  // f = 127: MUL[127][fog] + MUL[128][red] per channel.
  const uint32_t halfFogged = Rgb(0 + 128, 127 + 0, 14 + 0);
  EXPECT_EQ(Pixel(25), halfFogged);
  EXPECT_EQ(Pixel(45), halfFogged);
  EXPECT_EQ(Pixel(15), FOG);
  EXPECT_EQ(frame.Pixel(5, 0) & 0xFFFFFF, BACKGROUND);  // above the clip window inset
}

// The next fogged frame starts from far depths: where a polygon of the frame before lay and none lies
// now, the pixel takes the full fog colour.
TEST_F(FogFrameTest, NoDepthOutlivesItsFrame) {
  Queue(20, 30, 150, SurfaceWith(SURF_SOLID, RED), &fogged);
  renderer.DrawFrame();
  renderer.BeginFrame(true);
  Queue(40, 50, 150, SurfaceWith(SURF_SOLID, RED), &fogged);
  renderer.DrawFrame();
  EXPECT_EQ(Pixel(25), FOG);
  EXPECT_EQ(Pixel(45), Rgb(0 + 128, 127 + 0, 14 + 0));
}

// Additive quads in front of the red polygon and of nothing add their light to the fogged frame,
// unfogged as on the device, instead of stamping their rectangle clear of fog; one behind a nearer
// polygon stays hidden.
TEST_F(FogFrameTest, AdditiveLightIsAddedAfterTheFogWhereInSight) {
  Queue(0, 30, 150, SurfaceWith(SURF_SOLID, RED), &fogged);
  Queue(50, 64, 20, SurfaceWith(SURF_SOLID, GREEN), &fogged);
  for (const auto& [x0, x1] : {std::pair{10.0f, 40.0f}, {52.0f, 62.0f}}) {
    const ScreenPolygon& spark = Queue(x0, x1, 110, SurfaceWith(SURF_SOLID | SURF_ADDITIVE), &fogged);
    for (uint32_t i = 0; i < 4; ++i) spark.vertices[i].colour = Rgb(0, 0, 100);  // its Gouraud light
  }
  renderer.DrawFrame();
  // f = 127 over red: MUL[127][fog] + MUL[128][red] per channel, then blue 100 added.
  EXPECT_EQ(Pixel(15), Rgb(128, 127, 14 + 100));
  EXPECT_EQ(Pixel(35), FOG + 100);  // over nothing: the fog colour, then the light
  EXPECT_EQ(Pixel(57), GREEN);      // behind the green one, at depth 20 and clear of the fog
}

TEST_F(FogFrameTest, AnEmptyQueueSkipsTheFog) {
  renderer.DrawFrame();
  EXPECT_EQ(Pixel(15), BACKGROUND);
}

TEST_F(FogFrameTest, WithoutADepthBufferTheFrameIsDrawnUnfogged) {
  target.FreeDepthBuffer();
  Queue(20, 30, 150, SurfaceWith(SURF_SOLID, RED), &fogged);
  renderer.DrawFrame();
  EXPECT_EQ(Pixel(25), RED);
  EXPECT_EQ(Pixel(15), BACKGROUND);
}

}  // namespace
