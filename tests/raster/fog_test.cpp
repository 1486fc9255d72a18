// The software fog pass: depths written along spans in pairs, and the blend towards the fog colour.

#include "raster/fog.h"

#include <limits>

#include "content/scene.h"
#include "tests/raster/raster_kit.h"

namespace {

class FogTest : public RasterTest {
 protected:
  // 64 x 48: a tenth of the layout, so the clip window's rows scale by 0.1.
  FogTest() : RasterTest(64, 48, 64) {
    EXPECT_TRUE(target.AllocateDepthBuffer());
    scene.clipTop = 0;
    scene.clipBottom = 480;
    scene.fogStart.value = 100.0f;
    scene.fogEnd.value = 200.0f;
    scene.fogColour = FOG;
  }
  ~FogTest() override { target.FreeDepthBuffer(); }

  int32_t Depth(int32_t x, int32_t y) const { return target.depthBuffer[y * target.renderWidth + x]; }
  void SetDepth(int32_t x, int32_t y, int32_t depth) {
    target.depthBuffer[y * target.renderWidth + x] = depth;
  }

  static constexpr uint32_t FOG = Rgb(0, 255, 30);
  Scene scene;
};

// A row of `count` pixels from x = 0 with depth 10 at the left and a gradient of 3 per pixel:
// the right vertex lies count + 1 gradients further (the span divides by its width plus one).
TEST_F(FogTest, DepthIsWrittenInPairsAfterAnOddFirstPixel) {
  struct Case {
    int32_t count;
    std::vector<int32_t> depths;
  };
  const Case cases[] = {
      {5, {10, 13, 13, 19, 19}},
      {4, {10, 10, 16, 16}},
      {1, {10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    target.ResetDepthBuffer();
    const auto right = static_cast<float>(c.count), rightDepth = 10.0f + 3.0f * (c.count + 1);
    WriteFogDepth(Polygon({Vertex(0, 1, 10), Vertex(right, 1, rightDepth), Vertex(right, 2, rightDepth),
                           Vertex(0, 2, 10)}),
                  target);
    for (int32_t x = 0; x < c.count; ++x) EXPECT_EQ(Depth(x, 1), c.depths[x]) << x;
    EXPECT_EQ(Depth(c.count, 1), FOG_DEPTH_FAR);
    EXPECT_EQ(Depth(0, 0), FOG_DEPTH_FAR);
    EXPECT_EQ(Depth(0, 2), FOG_DEPTH_FAR);
  }
}

// Depths no scene means (a polygon pushed out past 2^31 by broken scene text) are held at the largest.
TEST_F(FogTest, DepthBeyondTheIntegerRangeIsHeldAtTheFarEnd) {
  for (int32_t x = 0; x < 4; ++x) SetDepth(x, 1, 0);  // so that the write shows
  WriteFogDepth(Polygon({Vertex(0, 1, 3e10f), Vertex(4, 1, 3e10f), Vertex(4, 2, 3e10f), Vertex(0, 2, 3e10f)}),
                target);
  for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(Depth(x, 1), std::numeric_limits<int32_t>::max()) << x;
}

TEST_F(FogTest, PixelsBlendTowardsTheFogColourByDepth) {
  struct Case {
    int32_t depth;
    uint32_t expected;
  };
  const uint32_t colour = Rgb(200, 100, 50);
  const Case cases[] = {
      {FOG_DEPTH_FAR, FOG},  // no polygon covered it
      {0, colour},           // an entity fog does not touch
      {100, colour},         // at fogStart
      {200, FOG},            // at fogEnd
      // f = trunc(50 x 255 / 100) = 127: MUL[127][fog] + MUL[128][pixel] per channel.
      {150, Rgb(0 + 100, 127 + 50, 14 + 25)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    Clear(0xAB000000 | colour);
    SetDepth(10, 10, c.depth);
    ApplyFog(FogOf(scene), target);
    EXPECT_EQ(Pixel(10, 10), c.expected);
    if (c.expected != FOG) {
      EXPECT_EQ(frame.Pixel(10, 10) >> 24, 0xABu);  // the fourth byte stays
    }
  }
}

// Rows ceil(0 x 0.1) + 2 = 2 up to floor(480 x 0.1) - 2 = 46 (exclusive) are fogged, all columns.
TEST_F(FogTest, OnlyTheClipWindowInsetByTwoRowsIsFogged) {
  Clear(0);
  ApplyFog(FogOf(scene), target);
  for (int32_t y = 0; y < 48; ++y) {
    const uint32_t expected = y >= 2 && y < 46 ? FOG : 0;
    EXPECT_EQ(Pixel(0, y), expected) << y;
    EXPECT_EQ(Pixel(63, y), expected) << y;
  }
  // A window of fewer than five rows leaves everything alone.
  Clear(0);
  scene.clipTop = 100;
  scene.clipBottom = 140;
  ApplyFog(FogOf(scene), target);
  EXPECT_TRUE(Covered(0).empty());
}

}  // namespace
