// The pixel operations as each filler applies them: transparency, saturating add (with and without
// transparency), on a frame of 100 in every channel.

#include "raster/pixel_ops.h"

#include <functional>

#include "raster/fillers.h"
#include "tests/raster/raster_kit.h"

namespace {

TEST(SaturatingAddTest, AddsEachChannelAndStopsAtFull) {
  struct Case {
    uint32_t d, s, sum;
  };
  const Case cases[] = {
      {Rgb(200, 100, 0), Rgb(100, 100, 0), Rgb(255, 200, 0)},
      {Rgb(127, 127, 128), Rgb(127, 128, 128), Rgb(254, 255, 255)},
      {Rgb(1, 255, 0), Rgb(254, 255, 255), Rgb(255, 255, 255)},
      {Rgb(0, 0, 255), Rgb(0, 0, 1), Rgb(0, 0, 255)},  // a full blue byte carries nothing into green
      {Rgb(129, 3, 130), Rgb(127, 252, 2), Rgb(255, 255, 132)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SaturatingAdd(c.d, c.s), c.sum) << std::hex << c.d << " + " << c.s;
    EXPECT_EQ(SaturatingAddBytes(c.d, c.s), c.sum) << std::hex << c.d << " + " << c.s;
  }
}

using Fill = std::function<void(const ScreenPolygon&, const RasterTarget&)>;
struct OpCase {
  const char* filler;
  Fill fill;
};

class PixelOpTest : public RasterTest {
 protected:
  // Draws a 4 x 4 square of the source colour with transparency t over a frame of grey 100.
  uint32_t DrawOver(const Fill& fill, uint32_t colour, float t) {
    MakeWrapped(source, [colour](uint32_t, uint32_t) { return colour; });
    Clear(Grey(100));
    ScreenPolygon& quad = Rect(2, 2, 6, 6, t);
    for (ScreenVertex& v : Vertices()) v.colour = colour;
    quad.flatColour = colour;
    fill(quad, target);
    return Pixel(3, 3);
  }

  Fill Tex(void (*fill)(const ScreenPolygon&, const TexMap&, const RasterTarget&, int)) {
    return [this, fill](const ScreenPolygon& p, const RasterTarget& t) { fill(p, source.map, t, 0); };
  }
  Fill General(uint32_t renderFlags) {
    return [this, renderFlags](const ScreenPolygon& p, const RasterTarget& t) {
      surface.renderFlags = renderFlags;
      surface.stageMap[0] = &source.map;
      FillGeneral(p, surface, t);
    };
  }

  TestMap source;
};

// 0.5 of 200 over 100: MUL[127][200] + MUL[127][100] = 99 + 49 = 148.
TEST_F(PixelOpTest, TransparencyWeighsSourceAndFrameByTruncatedWeights) {
  const OpCase cases[] = {
      {"FillFlatBlend",
       [](const ScreenPolygon& p, const RasterTarget& t) { FillFlatBlend(p, p.flatColour, t); }},
      {"FillGouraudBlend", FillGouraudBlend},
      {"FillTexBlend", Tex(FillTexBlend)},
      {"FillGeneral polygon colour", General(SURF_SOLID | SURF_POLYCOLOUR | SURF_GOURAUD)},
      {"FillGeneral texture", General(SURF_TEX0)},
  };
  for (const OpCase& c : cases) {
    SCOPED_TRACE(c.filler);
    EXPECT_EQ(DrawOver(c.fill, Grey(200), 0.5f), Grey(148));
    // t = 0.25: the source keeps floor(191.25) = 191, the frame floor(63.75) = 63.
    EXPECT_EQ(DrawOver(c.fill, Rgb(200, 0, 255), 0.25f), Rgb(149 + 24, 0 + 24, 191 + 24));
  }
}

// 200 onto 100 gives 255; 50 onto 100 gives 150.
TEST_F(PixelOpTest, AdditiveFillersSaturate) {
  struct AddCase {
    const char* filler;
    Fill fill;
    uint32_t expected;
  };
  const AddCase cases[] = {
      {"FillGouraudAdd", FillGouraudAdd, Rgb(255, 150, 100)},
      {"FillTexAdd", Tex(FillTexAdd), Rgb(255, 150, 100)},
      {"FillTexPerspAdd", Tex(FillTexPerspAdd), Rgb(255, 150, 100)},
      {"FillGeneral", General(SURF_TEX0 | SURF_ADDITIVE), Rgb(255, 150, 100)},
      // Lit by the polygon colour first: MUL[200][200] = 156, MUL[50][50] = 9.
      {"FillGeneral lit", General(SURF_TEX0 | SURF_POLYCOLOUR | SURF_ADDITIVE), Rgb(255, 109, 100)},
  };
  for (const AddCase& c : cases) {
    SCOPED_TRACE(c.filler);
    EXPECT_EQ(DrawOver(c.fill, Rgb(200, 50, 0), 0.0f), c.expected);
  }
}

// With transparency 0.5 the source is scaled by floor(127.5) = 127 first: 100 + MUL[127][200] = 199.
TEST_F(PixelOpTest, AdditiveWithTransparencyScalesTheSourceOnly) {
  const OpCase cases[] = {
      {"FillTexAddBlend", Tex(FillTexAddBlend)},
      {"FillGeneral", General(SURF_TEX0 | SURF_ADDITIVE)},
  };
  for (const OpCase& c : cases) {
    SCOPED_TRACE(c.filler);
    EXPECT_EQ(DrawOver(c.fill, Rgb(200, 255, 0), 0.5f), Rgb(199, 227, 100));
  }
}

// The transparency-ignoring row-table filler and the replacing ones draw the source as it is.
TEST_F(PixelOpTest, ReplacingFillersIgnoreTheFrame) {
  const OpCase cases[] = {
      {"FillFlat", [](const ScreenPolygon& p, const RasterTarget& t) { FillFlat(p, p.flatColour, t); }},
      {"FillGouraud", FillGouraud},
      {"FillTex", Tex(FillTex)},
  };
  for (const OpCase& c : cases) {
    SCOPED_TRACE(c.filler);
    EXPECT_EQ(DrawOver(c.fill, Rgb(200, 50, 0), 0.0f), Rgb(200, 50, 0));
  }
}

}  // namespace
