// Texture addressing: coordinates scaled by size - 0.1, the wrap at 256 texels, coordinate sets, the
// offset map, and row-table textures held inside the image.

#include <cmath>
#include <functional>

#include "raster/fillers.h"
#include "tests/raster/raster_kit.h"

namespace {

using Fill = std::function<void(const ScreenPolygon&, const RasterTarget&)>;
struct FillCase {
  const char* filler;
  Fill fill;
};

class TextureTest : public RasterTest {
 protected:
  TextureTest() {
    MakeWrapped(uv, [](uint32_t u, uint32_t v) { return Rgb(0, v, u); });
    MakeWrapped(white, [](uint32_t, uint32_t) { return Grey(255); });
  }

  // A 4 x 4 square whose vertices all carry (u, v) in coordinate set `stage` and white light.
  ScreenPolygon& Square(int stage, float u, float v) {
    ScreenPolygon& square = Rect(2, 2, 6, 6);
    for (ScreenVertex& vertex : Vertices()) vertex = WithUV(vertex, stage, u, v), vertex.colour = Grey(255);
    square.flatColour = Grey(255);
    return square;
  }

  TestMap uv;     // texel (u, v) holds u in blue and v in green
  TestMap white;  // a map of transmission 0
};

// 1.0 x 255.9 lands in texel 255; 1.5 x 255.9 = 383.85 is texel 127 of the next tile.
TEST_F(TextureTest, CoordinateOneIsTheLastTexelAndCoordinatesWrapAt256) {
  SetTransmission(white, [](uint32_t, uint32_t) { return 0; });
  const FillCase cases[] = {
      {"FillTex", [&](const ScreenPolygon& p, const RasterTarget& t) { FillTex(p, uv.map, t, 0); }},
      {"FillTexBlend", [&](const ScreenPolygon& p, const RasterTarget& t) { FillTexBlend(p, uv.map, t, 0); }},
      {"FillTexAdd", [&](const ScreenPolygon& p, const RasterTarget& t) { FillTexAdd(p, uv.map, t, 0); }},
      {"FillTexModColour",
       [&](const ScreenPolygon& p, const RasterTarget& t) { FillTexModColour(p, uv.map, Grey(255), t, 0); }},
      {"FillTexGouraud",
       [&](const ScreenPolygon& p, const RasterTarget& t) { FillTexGouraud(p, uv.map, t, 0); }},
      {"FillTexPersp", [&](const ScreenPolygon& p, const RasterTarget& t) { FillTexPersp(p, uv.map, t, 0); }},
      {"FillTexPerspGouraud",
       [&](const ScreenPolygon& p, const RasterTarget& t) { FillTexPerspGouraud(p, uv.map, t, 0); }},
      {"FillTexTransMap",
       [&](const ScreenPolygon& p, const RasterTarget& t) { FillTexTransMap(p, uv.map, white.map, t, 0); }},
      {"FillGeneral",
       [&](const ScreenPolygon& p, const RasterTarget& t) {
         surface.renderFlags = SURF_TEX0;
         surface.stageMap[0] = &uv.map;
         FillGeneral(p, surface, t);
       }},
  };
  struct Coordinate {
    float u, v;
    uint32_t texel;
  };
  const Coordinate coordinates[] = {
      {1.0f, 1.5f, Rgb(0, 127, 255)},
      {1.5f, 1.0f, Rgb(0, 255, 127)},
      {0.0f, 0.0f, Rgb(0, 0, 0)},
      {0.25f, 2.5f, Rgb(0, 127, 63)},  // 63.975 and 639.75 = 2 x 256 + 127.75
  };
  for (const FillCase& c : cases)
    for (const Coordinate& at : coordinates) {
      SCOPED_TRACE(testing::Message() << c.filler << " at " << at.u << ", " << at.v);
      Clear(0);
      c.fill(Square(0, at.u, at.v), target);
      EXPECT_EQ(Pixel(3, 3), at.texel);
    }
}

TEST_F(TextureTest, StageOneReadsCoordinateSetOne) {
  ScreenPolygon& square = Square(1, 0.5f, 0.25f);
  for (ScreenVertex& vertex : Vertices()) vertex = WithUV(vertex, 0, 0.9f, 0.9f);
  FillTex(square, uv.map, target, 1);
  EXPECT_EQ(Pixel(3, 3), Rgb(0, 63, 127));
}

// The stage-1 texel at (127, 63) moved by the offset of the offset-map texel, modulo 65536 texels.
TEST_F(TextureTest, OffsetMapMovesTheStageOneFetch) {
  struct Case {
    float u, v;
    uint16_t offset;
    uint32_t texel;
  };
  const Case cases[] = {
      {0.5f, 0.25f, 1, Rgb(0, 63, 128)},
      {0.5f, 0.25f, 0xFF00, Rgb(0, 62, 127)},  // -256: one row up
      {0.0f, 0.0f, 0xFFFF, Rgb(0, 255, 255)},  // -1 from texel 0 wraps to the last texel
  };
  TestMap offsetMap;
  MakeWrapped(offsetMap, [](uint32_t, uint32_t) { return 0; });
  offsetMap.offsets.resize(256 * 256);
  offsetMap.map.offsets = offsetMap.offsets.data();
  surface.renderFlags = SURF_TEX1 | SURF_OFFSETMAP;
  surface.stageMap[1] = &uv.map;
  surface.stageMap[2] = &offsetMap.map;
  for (const Case& c : cases) {
    std::fill(offsetMap.offsets.begin(), offsetMap.offsets.end(), c.offset);
    for (bool general : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << (general ? "FillGeneral" : "FillTexOffset") << " offset " << c.offset);
      Clear(0);
      ScreenPolygon& square = Square(1, c.u, c.v);
      if (general)
        FillGeneral(square, surface, target);
      else
        FillTexOffset(square, offsetMap.map, uv.map, target);
      EXPECT_EQ(Pixel(3, 3), c.texel);
    }
  }
}

// Row-table textures are not wrapped: a span whose coordinates run from -0.2 to 1.2 of the image shows
// the first texel where u < 0, the last where u lies beyond the image, and the image in between. The
// image is allocated at its exact size, so a fetch outside it would fail under the address sanitizer.
class RowTableTest : public TextureTest {
 protected:
  static constexpr uint16_t IMAGE_WIDTH = 300, IMAGE_HEIGHT = 3;

  RowTableTest() {
    MakeRowTable(big, IMAGE_WIDTH, IMAGE_HEIGHT, [](uint32_t u, uint32_t v) { return (v << 16) | u; });
  }

  // A one-row span over x = 0 .. 60 with u from `u0` to `u1` and v fixed, or a column over y with v
  // from v0 to v1 and u fixed.
  ScreenPolygon& Row(float u0, float u1, float v) {
    return Polygon({WithUV(Vertex(0, 0, 2), 0, u0, v), WithUV(Vertex(60, 0, 2), 0, u1, v),
                    WithUV(Vertex(60, 1, 2), 0, u1, v), WithUV(Vertex(0, 1, 2), 0, u0, v)});
  }
  ScreenPolygon& Column(float v0, float v1, float u) {
    return Polygon({WithUV(Vertex(0, 0, 2), 0, u, v0), WithUV(Vertex(1, 0, 2), 0, u, v0),
                    WithUV(Vertex(1, 30, 2), 0, u, v1), WithUV(Vertex(0, 30, 2), 0, u, v1)});
  }

  TestMap big;
};

TEST_F(RowTableTest, CoordinatesOutsideTheImageTakeItsEdgeTexels) {
  const FillCase cases[] = {
      {"FillBigTex", [&](const ScreenPolygon& p, const RasterTarget& t) { FillBigTex(p, big.map, t, 0); }},
      {"FillBigTexAdd",
       [&](const ScreenPolygon& p, const RasterTarget& t) { FillBigTexAdd(p, big.map, t, 0); }},
      {"FillBigTexPersp",
       [&](const ScreenPolygon& p, const RasterTarget& t) { FillBigTexPersp(p, big.map, t, 0); }},
      {"FillGeneral",
       [&](const ScreenPolygon& p, const RasterTarget& t) {
         surface.renderFlags = SURF_TEX0;
         surface.stageMap[0] = &big.map;
         FillGeneral(p, surface, t);
       }},
  };
  const double scaleU = IMAGE_WIDTH - 0.1, scaleV = IMAGE_HEIGHT - 0.1;
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.filler);
    Clear(0);
    c.fill(Row(-0.2f, 1.2f, 0.5f), target);
    // Across: u runs from -59.98 texels by (1.4 x 299.9) / 61 per pixel; v is row 1.
    for (int32_t x = 0; x < 60; ++x) {
      const double u = -0.2 * scaleU + x * (1.4 * scaleU / 61);
      const int32_t expected = std::clamp(static_cast<int32_t>(std::floor(u)), 0, IMAGE_WIDTH - 1);
      const uint32_t pixel = Pixel(x, 0);
      EXPECT_EQ(pixel >> 16, 1u) << x;
      if (u < 0 || u >= IMAGE_WIDTH)
        EXPECT_EQ(static_cast<int32_t>(pixel & 0xFFFF), expected) << x;
      else
        EXPECT_NEAR(static_cast<int32_t>(pixel & 0xFFFF), expected, 1) << x;
    }
    // Down: v runs from -0.5 to 1.5 of the image, three rows, reading column 150 throughout.
    Clear(0);
    c.fill(Column(-0.5f, 1.5f, 0.5f), target);
    for (int32_t y = 0; y < 30; ++y) {
      const double v = -0.5 * scaleV + y * (2.0 * scaleV / 30);
      const int32_t row = std::clamp(static_cast<int32_t>(std::floor(v)), 0, IMAGE_HEIGHT - 1);
      const uint32_t pixel = Pixel(0, y);
      EXPECT_EQ(pixel & 0xFFFF, 149u) << y;
      if (v < 0 || v >= IMAGE_HEIGHT)
        EXPECT_EQ(static_cast<int32_t>(pixel >> 16), row) << y;
      else
        EXPECT_NEAR(static_cast<int32_t>(pixel >> 16), row, 1) << y;
    }
  }
}

}  // namespace
