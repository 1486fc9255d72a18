// Attributes across a span: the gradient divides by the span's width plus one, the start is carried to
// the first pixel, and each Gouraud filler converts with its own fraction bits and rounding.

#include <functional>

#include "images/mul_table.h"
#include "raster/fillers.h"
#include "raster/pixel_ops.h"
#include "tests/raster/raster_kit.h"

namespace {

class SpanTest : public RasterTest {};

// Left colour 0, right 115 across 10.2 .. 20.7: the gradient is 115 / 11.5 = 10 per pixel, the start at
// pixel 11 is 0.8 x 10 = 8.
TEST_F(SpanTest, GradientDividesByWidthPlusOneAndStartsAtTheFirstPixel) {
  ScreenPolygon& quad = Polygon(
      {Vertex(10.2f, 0, 1, 0), Vertex(20.7f, 0, 1, 115), Vertex(20.7f, 1, 1, 115), Vertex(10.2f, 1, 1, 0)});
  FillGouraud(quad, target);
  EXPECT_EQ(Pixel(10, 0), 0u);
  for (int32_t x = 11; x <= 20; ++x) EXPECT_EQ(Pixel(x, 0), Rgb(0, 0, 8 + 10 * (x - 11))) << x;
  EXPECT_EQ(Pixel(21, 0), 0u);
}

struct FractionCase {
  const char* filler;
  std::function<void(const ScreenPolygon&, const RasterTarget&)> fill;
  uint32_t expected;  // the pixel whose interpolated colour is just under 1 in every channel
};

// A start value of about 0.998 in every channel tells the conversions apart: rounded upward with 8
// fraction bits it becomes 1 (255.5 / 256 rounds to 256 / 256), with 16 bits it stays 0, and truncated
// it is 0 whatever the bits.
TEST_F(SpanTest, GouraudChannelsRoundUpwardWithTheirFillersFractionBits) {
  TestMap white;
  MakeWrapped(white, [](uint32_t, uint32_t) { return Grey(255); });
  surface.renderFlags = SURF_GOURAUD | SURF_ADDITIVE;  // FillGeneral: Gouraud light added to the frame
  const FractionCase cases[] = {
      {"FillGouraud", FillGouraud, Rgb(0, 1, 1)},            // red 16 bits, green and blue 8
      {"FillGouraudBlend", FillGouraudBlend, Rgb(1, 0, 0)},  // red 8, green and blue 16
      {"FillGouraudAdd", FillGouraudAdd, Rgb(0, 0, 0)},      // 16 for all three
      {"FillTexGouraud",
       [&](const ScreenPolygon& p, const RasterTarget& t) { FillTexGouraud(p, white.map, t, 0); },
       Rgb(1, 1, 1)},  // 8 for all three, lighting a white texel: MUL[1][255] = 1
      {"FillGeneral", [&](const ScreenPolygon& p, const RasterTarget& t) { FillGeneral(p, surface, t); },
       Rgb(0, 0, 0)},  // 8 bits, truncated
  };
  // From x = -0.9 (first pixel 0, 0.9 in) to x = 16.136 with colours 0 and 20: the gradient is
  // 20 / 18.036 and the start 0.9 x 20 / 18.036 = 0.998.
  const uint32_t right = Grey(20);
  for (const FractionCase& c : cases) {
    SCOPED_TRACE(c.filler);
    Clear(0);
    c.fill(Polygon({Vertex(-0.9f, 0, 1, 0), Vertex(16.136f, 0, 1, right), Vertex(16.136f, 1, 1, right),
                    Vertex(-0.9f, 1, 1, 0)}),
           target);
    EXPECT_EQ(Pixel(0, 0), c.expected);
  }
}

// A slow ramp from 254 to 255 over 600 pixels: with 8 fraction bits the upward-rounded step (1/256
// instead of 1/601) would carry green past 255 into red halfway along. It stays within its channel.
TEST(GouraudRampTest, RoundedStepsNeverCarryAChannelPastFull) {
  BuildMulTable();
  OffscreenTarget frame(640, 1);
  RasterTarget target;
  frame.Attach(target);
  std::vector<ScreenVertex> v = {Vertex(0, 0, 1, Rgb(0, 254, 0)), Vertex(600, 0, 1, Rgb(0, 255, 0)),
                                 Vertex(600, 1, 1, Rgb(0, 255, 0)), Vertex(0, 1, 1, Rgb(0, 254, 0))};
  ScreenPolygon quad{4, nullptr, nullptr, 0.0f, v.data(), 0};
  FillGouraud(quad, target);
  for (int32_t x = 0; x < 600; ++x) {
    EXPECT_EQ(Red(frame.Pixel(x, 0)), 0u) << x;
    EXPECT_GE(Green(frame.Pixel(x, 0)), 254u) << x;
  }
}

}  // namespace
