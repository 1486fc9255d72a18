// Renderer::DrawFrame in hardware mode, read back from the render surface: depth, blending, fog,
// highlights, textures in every format, and the display switch that keeps the textures.

#include <cmath>

#include "driver/hardware_services.h"
#include "images/tex_map.h"
#include "tests/hardware/hardware_fixture.h"

namespace {

constexpr uint32_t RED = Rgb(255, 0, 0), GREEN = Rgb(0, 255, 0), BACKGROUND = Rgb(10, 20, 30);

class HardwareFrame : public HardwareTest {
 protected:
  void SetUp() override {
    HardwareTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(Start()) << errorText;
    renderer.clearColour = BACKGROUND;
  }

  // A uniform 4 x 4 texture in the chosen format, uploaded: a transparency map with its transmission,
  // or colours with the alpha of `alphaSource`.
  TexMap& UniformMap(uint32_t colour, int transmission = -1, TexMap* alphaSource = nullptr) {
    TexMap& map = maps_.emplace_back();
    map.alphaSource = alphaSource;
    map.width = map.height = map.rowLength = 4;
    map.texels = new uint32_t[16];
    std::fill(map.texels, map.texels + 16, colour);
    if (transmission >= 0) {
      map.transmission = new uint8_t[16];
      std::fill(map.transmission, map.transmission + 16, static_cast<uint8_t>(transmission));
    }
    EXPECT_TRUE(map.Upload(&services));
    return map;
  }

  void TearDown() override {
    for (TexMap& map : maps_) map.Release();
  }

  std::deque<TexMap> maps_;
};

TEST_F(HardwareFrame, AnEmptyQueueStillClearsTheDepth) {
  // A near polygon's depth written straight through the device, outside any frame of the renderer.
  renderer.BeginFrame(true);
  device().BeginScene();
  device().SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 1);
  const D3DTLVertex4 near[4] = {{0, 0, 0.01f, 1, 0xFF0000, {}},
                                {64, 0, 0.01f, 1, 0xFF0000, {}},
                                {64, 48, 0.01f, 1, 0xFF0000, {}},
                                {0, 48, 0.01f, 1, 0xFF0000, {}}};
  device().DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_PRETRANSFORMED_TEX4, near, 4, 0);
  device().EndScene();
  DrawFrame();  // nothing queued
  EXPECT_EQ(renderer.polygonCount, 0u);
  renderer.BeginFrame(true);
  Queue(0, 0, 64, 48, 100.0f, SurfaceWith(SURF_SOLID, GREEN));
  DrawFrame();
  EXPECT_EQ(Pixel(32, 24), GREEN);  // the far polygon passes: the depth was cleared
}

TEST_F(HardwareFrame, OpaqueDepthDecidesAndBlendedComeAfter) {
  renderer.BeginFrame(true);
  Queue(0, 0, 40, 48, 10.0f, SurfaceWith(SURF_SOLID, RED));
  Queue(20, 0, 64, 48, 50.0f, SurfaceWith(SURF_SOLID, GREEN));
  Queue(0, 0, 64, 24, 5.0f, SurfaceWith(SURF_SOLID, Rgb(0, 0, 200)), 0.5f);
  DrawFrame();
  EXPECT_EQ(Pixel(30, 40), RED);  // the nearer opaque one, though drawn first of the two
  EXPECT_EQ(Pixel(50, 40), GREEN);
  EXPECT_LE(ChannelDistance(Pixel(10, 10), Rgb(128, 0, 100)), 2);  // half of red, half of blue
}

TEST_F(HardwareFrame, AdditiveWithAQuarterTransparencyAddsThreeQuarters) {
  renderer.BeginFrame(true);
  Surface& additive = SurfaceWith(SURF_TEX0 | SURF_ADDITIVE);
  additive.stageMap[STAGE_COLOUR] = &UniformMap(Rgb(200, 100, 40));
  Queue(0, 0, 64, 48, 10.0f, additive, 0.25f);
  DrawFrame();
  EXPECT_EQ(device().RenderState(D3DRENDERSTATE_ALPHABLENDENABLE), 0u);  // after the frame
  // vertex alpha 63: destination + source x (1 - 63 / 255)
  const float keep = 1.0f - 63.0f / 255.0f;
  const uint32_t expected =
      Rgb(10 + std::lround(200 * keep), 20 + std::lround(100 * keep), 30 + std::lround(40 * keep));
  EXPECT_LE(ChannelDistance(Pixel(32, 24), expected), 2);
}

TEST_F(HardwareFrame, TransparencyMapsShowTheBackgroundWhereBright) {
  renderer.BeginFrame(true);
  Queue(0, 0, 64, 48, 50.0f, SurfaceWith(SURF_SOLID, RED));
  Surface& mapped = SurfaceWith(SURF_TRANSMAP, GREEN);
  mapped.stageMap[STAGE_TRANSPARENCY] = &UniformMap(0xFFFFFF, 255);
  Surface& opaqueMap = SurfaceWith(SURF_TRANSMAP, GREEN);
  opaqueMap.stageMap[STAGE_TRANSPARENCY] = &UniformMap(0, 0);
  Queue(0, 0, 32, 48, 10.0f, mapped);
  Queue(32, 0, 64, 48, 10.0f, opaqueMap);
  DrawFrame();
  EXPECT_EQ(Pixel(16, 24), RED);
  EXPECT_EQ(Pixel(48, 24), GREEN);
}

TEST_F(HardwareFrame, TextureAndTransparencyMapKeepTheMapsAlpha) {
  renderer.BeginFrame(true);
  Queue(0, 0, 64, 48, 50.0f, SurfaceWith(SURF_SOLID, RED));
  Surface& s = SurfaceWith(SURF_TEX0 | SURF_TRANSMAP);
  s.stageMap[STAGE_COLOUR] = &UniformMap(GREEN);
  s.stageMap[STAGE_TRANSPARENCY] = &UniformMap(0xFFFFFF, 255);
  Queue(0, 0, 64, 48, 10.0f, s);
  DrawFrame();
  EXPECT_EQ(Pixel(32, 24), RED);  // fully transparent by its map
}

TEST_F(HardwareFrame, FogFollowsThePixelDepth) {
  scene.fogStart.value = 0.0f;
  scene.fogEnd.value = 100.0f;
  renderer.fogEnabled = SwitchOnHardwareFog(display, Rgb(0, 0, 255));
  ASSERT_TRUE(renderer.fogEnabled);
  renderer.BeginFrame(true);
  Entity unaffected{};
  unaffected.unaffectedByFog = true;
  Queue(0, 0, 32, 48, 50.0f, SurfaceWith(SURF_SOLID, RED));
  Queue(32, 0, 64, 24, 99.0f, SurfaceWith(SURF_SOLID, RED), 0.0f, &unaffected);
  Queue(32, 24, 64, 48, 100.0f, SurfaceWith(SURF_SOLID, RED));
  DrawFrame();
  EXPECT_LE(ChannelDistance(Pixel(16, 24), Rgb(128, 0, 128)), 3);  // half way: half fog
  EXPECT_EQ(Pixel(48, 10), RED);                                   // its owner is not fogged
  EXPECT_LE(ChannelDistance(Pixel(48, 40), Rgb(0, 0, 255)), 3);    // at the end: all fog
  SwitchOffHardwareFog(display);
  EXPECT_EQ(device().RenderState(D3DRENDERSTATE_FOGENABLE), 0u);
}

TEST_F(HardwareFrame, HighlightsAreAddedOnTop) {
  renderer.BeginFrame(true);
  Surface& lit = SurfaceWith(SURF_GOURAUD, 0, SURFOPT_HIGHLIGHT);
  Queue(0, 0, 32, 48, 10.0f, lit);
  for (int i = 0; i < 4; ++i) Vertices()[i].colour = Rgb(100, 0, 0), Vertices()[i].specular = Rgb(50, 50, 50);
  Queue(32, 0, 64, 48, 10.0f, lit);  // no specular: no highlight
  for (int i = 0; i < 4; ++i) Vertices()[i].colour = Rgb(100, 0, 0);
  DrawFrame();
  EXPECT_LE(ChannelDistance(Pixel(16, 24), Rgb(150, 50, 50)), 1);
  EXPECT_LE(ChannelDistance(Pixel(48, 24), Rgb(100, 0, 0)), 1);
}

// A slanted polygon over the whole frame, as the clipper leaves a floor cut at the frame's edges: its
// vertices lie exactly on the right and bottom edges and its depth runs from 40 at the top to 4 at the
// bottom. Every pixel is drawn, up to the last row and column, whatever the colour source.
TEST_F(HardwareFrame, PolygonsReachingTheFramesEdgesAreDrawnWhole) {
  struct Case {
    const char* name;
    uint32_t flags;
  };
  const TexMap& map = UniformMap(GREEN);
  for (const Case& c : {Case{"solid", SURF_SOLID}, Case{"gouraud", SURF_GOURAUD}, Case{"texture", SURF_TEX0},
                        Case{"perspective texture", SURF_TEX0 | SURF_PERSPECTIVE}}) {
    SCOPED_TRACE(c.name);
    renderer.BeginFrame(true);
    Surface& s = SurfaceWith(c.flags, GREEN);
    s.stageMap[STAGE_COLOUR] = const_cast<TexMap*>(&map);
    Queue(0, 0, 64, 48, 40.0f, s);
    for (int i = 0; i < 4; ++i) {
      Vertices()[i].colour = GREEN;
      if (Vertices()[i].y == 48) Vertices()[i].z = 4.0f;
    }
    DrawFrame();
    for (const auto& [x, y] : {std::pair{0, 0}, {63, 0}, {0, 47}, {63, 47}, {32, 24}, {62, 40}, {5, 46}})
      EXPECT_LE(ChannelDistance(Pixel(x, y), GREEN), 2) << x << ", " << y << ": " << std::hex << Pixel(x, y);
  }
}

// A highlight on the near plane (depth 1) is still drawn: one unit in front would be the eye itself.
TEST_F(HardwareFrame, AHighlightOnTheNearPlaneIsDrawn) {
  renderer.BeginFrame(true);
  Queue(0, 0, 64, 48, 1.0f, SurfaceWith(SURF_GOURAUD, 0, SURFOPT_HIGHLIGHT));
  for (int i = 0; i < 4; ++i) Vertices()[i].colour = Rgb(100, 0, 0), Vertices()[i].specular = Grey(50);
  DrawFrame();
  EXPECT_LE(ChannelDistance(Pixel(32, 24), Rgb(150, 50, 50)), 1);
}

TEST_F(HardwareFrame, FlatShadingTakesTheFirstVertexColour) {
  renderer.BeginFrame(true);
  Surface& flat = SurfaceWith(SURF_POLYCOLOUR);
  ScreenPolygon& polygon = Queue(0, 0, 64, 48, 10.0f, flat);
  polygon.flatColour = Rgb(10, 200, 30);
  DrawFrame();
  EXPECT_EQ(Pixel(60, 44), Rgb(10, 200, 30));
}

TEST_F(HardwareFrame, CounterClockwisePolygonsAreNotDrawn) {
  renderer.BeginFrame(true);
  Queue(0, 0, 64, 48, 10.0f, SurfaceWith(SURF_SOLID, RED));
  std::swap(Vertices()[1], Vertices()[3]);
  DrawFrame();
  EXPECT_EQ(Pixel(32, 24), BACKGROUND);
}

TEST_F(HardwareFrame, ARunOfOneSurfaceBindsItsTextureOnce) {
  renderer.BeginFrame(true);
  Surface& s = SurfaceWith(SURF_TEX0);
  s.stageMap[STAGE_COLOUR] = &UniformMap(GREEN);
  for (int i = 0; i < 8; ++i) Queue(float(i * 8), 0, float(i * 8 + 8), 48, 10.0f, s, i * 0.1f);
  const DeviceCounters before = device().counters;
  DrawFrame();
  const DeviceCounters& after = device().counters;
  EXPECT_EQ(after.drawPrimitives - before.drawPrimitives, 8u);
  EXPECT_LE(after.stateChanges - before.stateChanges, 40u);  // blend per polygon, surface state once
  EXPECT_EQ(device().Texture(0), s.stageMap[STAGE_COLOUR]->d3dTexture);
}

TEST_F(HardwareFrame, TheDisplaySwitchKeepsTheTextures) {
  Surface& s = SurfaceWith(SURF_TEX0);
  s.stageMap[STAGE_COLOUR] = &UniformMap(Rgb(0, 128, 255));
  ReleaseHardwareDisplay(display);
  display.windowed = false;
  ASSERT_TRUE(RestartHardwareDisplay(display, nullptr, errorText)) << errorText;
  renderer.BeginFrame(true);
  Queue(0, 0, 64, 48, 10.0f, s);
  DrawFrame();
  EXPECT_LE(ChannelDistance(Pixel(32, 24), Rgb(0, 128, 255)), 1);
}

struct FormatCase {
  PixelFormat format;
  uint32_t colour, shown;  // the texel, and what the format keeps of it
};

class TextureFormats : public HardwareFrame, public testing::WithParamInterface<FormatCase> {};

TEST_P(TextureFormats, KeepTheirChannels) {
  const FormatCase& c = GetParam();
  const bool alpha = c.format.flags & DDPF_ALPHAPIXELS;
  (alpha ? display.alphaTextureFormat : display.textureFormat) = c.format;
  Surface& s = SurfaceWith(SURF_TEX0, 0, alpha ? SURFOPT_TEXALPHA : 0u);
  // An opaque alpha source for the formats with alpha, not uploaded itself.
  TexMap& opaque = maps_.emplace_back();
  opaque.width = opaque.height = opaque.rowLength = 4;
  opaque.transmission = new uint8_t[16]();
  TexMap& map = UniformMap(c.colour, -1, alpha ? &opaque : nullptr);
  s.stageMap[STAGE_COLOUR] = &map;
  renderer.BeginFrame(true);
  Queue(0, 0, 64, 48, 10.0f, s);
  DrawFrame();
  EXPECT_LE(ChannelDistance(Pixel(32, 24), c.shown), 1) << std::hex << Pixel(32, 24);
  EXPECT_EQ(map.texels, nullptr);
}

constexpr uint32_t SAMPLE = Rgb(0x84, 0x42, 0x21);
INSTANTIATE_TEST_SUITE_P(
    Formats, TextureFormats,
    testing::Values(FormatCase{RgbFormat(32, 0xFF0000, 0xFF00, 0xFF), SAMPLE, SAMPLE},
                    // 5-6-5: 0x84 keeps 0x80 (0x84 in 8 bits), 0x42 keeps 0x40, 0x21 keeps 0x20
                    FormatCase{RgbFormat(16, 0xF800, 0x7E0, 0x1F), SAMPLE, Rgb(0x84, 0x41, 0x21)},
                    FormatCase{RgbFormat(16, 0x1F, 0x7E0, 0xF800), SAMPLE, Rgb(0x84, 0x41, 0x21)},
                    FormatCase{RgbFormat(16, 0x7C00, 0x3E0, 0x1F), SAMPLE, Rgb(0x84, 0x42, 0x21)},
                    // with an opaque alpha source the texture covers the background
                    FormatCase{RgbFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000), SAMPLE, SAMPLE},
                    FormatCase{RgbFormat(16, 0xF00, 0xF0, 0xF, 0xF000), SAMPLE, Rgb(0x88, 0x44, 0x22)},
                    FormatCase{RgbFormat(16, 0x7C00, 0x3E0, 0x1F, 0x8000), SAMPLE, Rgb(0x84, 0x42, 0x21)}));

}  // namespace
