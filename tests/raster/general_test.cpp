// FillGeneral's passes: the base colour, stage 0, stage 1, and the merge from the span buffer.

#include "raster/fillers.h"
#include "tests/raster/raster_kit.h"

namespace {

class GeneralTest : public RasterTest {
 protected:
  GeneralTest() {
    MakeWrapped(stage0, [](uint32_t, uint32_t) { return Rgb(200, 100, 50); });
    MakeWrapped(stage1, [](uint32_t, uint32_t) { return Rgb(128, 255, 0); });
    surface.stageMap[0] = &stage0.map;
    surface.stageMap[1] = &stage1.map;
    surface.surfaceColour[0] = 7;  // blue, green, red
    surface.surfaceColour[1] = 8;
    surface.surfaceColour[2] = 9;
  }

  uint32_t Draw(uint32_t renderFlags, float t, uint32_t light) {
    surface.renderFlags = renderFlags;
    Clear(Grey(100));
    ScreenPolygon& square = Rect(2, 2, 6, 6, t);
    square.flatColour = light;
    for (ScreenVertex& v : Vertices()) v.colour = light;
    FillGeneral(square, surface, target);
    return Pixel(3, 3);
  }

  TestMap stage0, stage1;
};

TEST_F(GeneralTest, PassesLightAndModulateInOrder) {
  struct Case {
    const char* what;
    uint32_t flags;
    float t;
    uint32_t expected;
  };
  const Case cases[] = {
      {"surface colour", SURF_SOLID | SURF_ADDITIVE | SURF_CHROMA, 0.0f, Rgb(109, 108, 107)},
      {"polygon colour", SURF_POLYCOLOUR, 0.0f, Rgb(20, 40, 60)},
      // Unlit stage 0 replaces the surface colour; stage 1 then modulates it:
      // MUL[200][128] = 100, MUL[100][255] = 100, MUL[50][0] = 0.
      {"two stages", SURF_TEX0 | SURF_TEX1, 0.0f, Rgb(100, 100, 0)},
      // Lit stage 0: MUL[20][200] = 15, MUL[40][100] = 15, MUL[60][50] = 11.
      {"lit stage 0", SURF_TEX0 | SURF_POLYCOLOUR, 0.0f, Rgb(15, 15, 11)},
      // Gouraud light on stage 1: MUL[20][128] = 10, MUL[40][255] = 40, 0; then half over grey 100:
      // MUL[127][c] + MUL[127][100] = (4 + 49, 19 + 49, 0 + 49).
      {"Gouraud stage 1, transparent", SURF_TEX1 | SURF_GOURAUD, 0.5f, Rgb(53, 68, 49)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Draw(c.flags, c.t, Rgb(20, 40, 60)), c.expected);
  }
}

// An opaque, non-additive polygon is built in the frame row itself; the others in the span buffer,
// merged afterwards.
TEST_F(GeneralTest, OnlyBlendedPolygonsUseTheSpanBuffer) {
  std::vector<uint32_t> spanBuffer(WIDTH, 0xDEAD);
  target.spanBuffer = spanBuffer.data();
  Draw(SURF_TEX0 | SURF_TEX1, 0.0f, 0);
  EXPECT_EQ(spanBuffer[3], 0xDEADu);
  EXPECT_EQ(Draw(SURF_TEX0 | SURF_TEX1 | SURF_ADDITIVE, 0.0f, 0), Rgb(200, 200, 100));
  EXPECT_EQ(spanBuffer[3], Rgb(100, 100, 0));
  EXPECT_EQ(spanBuffer[1], 0xDEADu);  // only the span's own pixels
}

}  // namespace
