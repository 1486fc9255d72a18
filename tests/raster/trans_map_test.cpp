// Transparency maps: each map texel's opacity weighs the source and its transmission the frame.

#include <functional>

#include "raster/fillers.h"
#include "tests/raster/raster_kit.h"

namespace {

// One solid source colour and two maps of uniform transmission, wrapped and row-table, so the
// expected pixel does not depend on which texel is fetched.
class TransMapTest : public RasterTest {
 protected:
  TransMapTest() {
    MakeWrapped(colour, [](uint32_t, uint32_t) { return SOURCE; });
    MakeWrapped(wrappedMap, [](uint32_t, uint32_t) { return 0; });
    MakeRowTable(bigMap, 300, 2, [](uint32_t, uint32_t) { return 0; });
    // Only FillGeneral is given the surface here; the other fillers receive their maps as
    // arguments. The surface holds pointers, so the maps must stay in place as members.
    surface.stageMap[0] = &colour.map;
    surface.stageMap[3] = &wrappedMap.map;
  }

  void SetAllTransmission(uint8_t transmission) {
    SetTransmission(wrappedMap, [=](uint32_t, uint32_t) { return transmission; });
    SetTransmission(bigMap, [=](uint32_t, uint32_t) { return transmission; });
  }

  // Clears before each draw so that no result blends over an earlier one. Coordinate sets 0 and 3
  // get different values, but each is the same at every vertex, so the coordinates are constant
  // across the square; `t` goes to the polygon itself.
  uint32_t DrawOverGrey100(const std::function<void(const ScreenPolygon&)>& fill, float t = 0.0f) {
    Clear(Grey(100));
    ScreenPolygon& square = Rect(2, 2, 6, 6, t);
    for (ScreenVertex& v : Vertices()) v = WithUV(WithUV(v, 0, 0.3f, 0.3f), 3, 0.6f, 0.7f);
    fill(square);
    return Pixel(3, 3);
  }

  static constexpr uint32_t SOURCE = Rgb(200, 0, 255);
  TestMap colour, wrappedMap, bigMap;
};

// Transmission 100, opacity 155 over grey 100: red MUL[155][200] + MUL[100][100] = 121 + 39, green
// 0 + 39, blue 155 + 39.
TEST_F(TransMapTest, MapTexelsWeighSourceAndFrame) {
  struct Case {
    const char* filler;
    std::function<void(const ScreenPolygon&)> fill;
  };
  const Case cases[] = {
      {"FillTransMap", [&](const ScreenPolygon& p) { FillTransMap(p, SOURCE, wrappedMap.map, target); }},
      {"FillBigTransMap", [&](const ScreenPolygon& p) { FillBigTransMap(p, SOURCE, bigMap.map, target); }},
      {"FillTexTransMap",
       [&](const ScreenPolygon& p) { FillTexTransMap(p, colour.map, wrappedMap.map, target, 0); }},
      {"FillGeneral",
       [&](const ScreenPolygon& p) {
         surface.renderFlags = SURF_TEX0 | SURF_TRANSMAP;
         FillGeneral(p, surface, target);
       }},
  };
  struct Weights {
    uint8_t transmission;
    uint32_t expected;
  };
  // The extremes are exact: at transmission 0 red is MUL[255][200] = 200, so the source arrives
  // without rounding loss.
  const Weights weights[] = {
      {255, Grey(100)},  // fully transmitting: the frame is left as it was
      {0, SOURCE},
      {100, Rgb(160, 39, 194)},
  };
  for (const Weights& w : weights) {
    SetAllTransmission(w.transmission);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.filler << ", transmission " << int{w.transmission});
      EXPECT_EQ(DrawOverGrey100(c.fill), w.expected);
    }
  }
}

// The general filler's merge: the map decides even when the polygon is also transparent, and an
// additive surface adds the opacity-weighted source.
TEST_F(TransMapTest, GeneralFillerMergesThroughTheMap) {
  SetAllTransmission(100);
  // Captures `flags` by value because the returned lambda runs inside DrawOverGrey100, after this
  // call has ended.
  const auto general = [&](uint32_t flags) {
    return [this, flags](const ScreenPolygon& p) {
      surface.renderFlags = flags;
      FillGeneral(p, surface, target);
    };
  };
  EXPECT_EQ(DrawOverGrey100(general(SURF_TEX0 | SURF_TRANSMAP), 0.5f), Rgb(160, 39, 194));
  // Additive keeps the whole frame: red 121 + 100, green 0 + 100, blue 155 + 100 = 255, which just
  // fits the channel.
  EXPECT_EQ(DrawOverGrey100(general(SURF_TEX0 | SURF_TRANSMAP | SURF_ADDITIVE)), Rgb(221, 100, 255));
}

}  // namespace
