// Perspective-correct fillers cut each span into segments: count mod L pixels first, then count / L
// segments of L. Inside a segment the coordinates step linearly; at each segment start they are divided
// back to the true perspective value, so the slope of u jumps there. The tests draw one row whose depth
// doubles from left to right and find the jumps (the kinks) in the drawn u.

#include <cstdlib>
#include <functional>
#include <set>

#include "raster/fillers.h"
#include "tests/raster/raster_kit.h"

namespace {

class PerspectiveTest : public RasterTest {
 protected:
  PerspectiveTest() : RasterTest(128, 2, 128) {
    MakeWrapped(wrapped, [](uint32_t u, uint32_t) { return u; });
    MakeRowTable(big, 4000, 1, [](uint32_t u, uint32_t) { return u; });
  }

  // The pixels where the step of the drawn u changes by more than rounding explains, for a row of
  // `count` pixels whose u runs from 0 to `uRight` (texture widths) while z goes from 1 to 2.
  std::set<int32_t> Kinks(const std::function<void(const ScreenPolygon&)>& fill, int32_t count, float uRight,
                          bool wraps) {
    Clear(0);
    const auto x1 = static_cast<float>(count);
    ScreenPolygon& row = Polygon(
        {WithUV(Vertex(0, 0, 1, Grey(255)), 0, 0, 0), WithUV(Vertex(x1, 0, 2, Grey(255)), 0, uRight, 0),
         WithUV(Vertex(x1, 1, 2, Grey(255)), 0, uRight, 0), WithUV(Vertex(0, 1, 1, Grey(255)), 0, 0, 0)});
    fill(row);
    // Unwrap the texel column: u grows by less than 128 texels per pixel here.
    std::vector<int64_t> u(count);
    int64_t tiles = 0;
    for (int32_t x = 0; x < count; ++x) {
      const int64_t texel = Pixel(x, 0) & (wraps ? 0xFF : 0xFFFF);
      if (x > 0 && texel + tiles * 256 < u[x - 1]) ++tiles;
      u[x] = texel + (wraps ? tiles * 256 : 0);
    }
    std::set<int32_t> kinks;
    // Within a segment, floors of a linear ramp change their step by at most one.
    for (int32_t x = 1; x + 1 < count; ++x)
      if (std::llabs((u[x + 1] - u[x]) - (u[x] - u[x - 1])) >= 3) kinks.insert(x);
    return kinks;
  }

  TestMap wrapped, big;
};

TEST_F(PerspectiveTest, SpansAreCutIntoAShortSegmentThenFullOnes) {
  const auto persp = [&](const ScreenPolygon& p) { FillTexPersp(p, wrapped.map, target, 0); };
  const auto perspGouraud = [&](const ScreenPolygon& p) { FillTexPerspGouraud(p, wrapped.map, target, 0); };
  const auto perspAdd = [&](const ScreenPolygon& p) { FillTexPerspAdd(p, wrapped.map, target, 0); };
  const auto bigPersp = [&](const ScreenPolygon& p) { FillBigTexPersp(p, big.map, target, 0); };
  const struct {
    const char* filler;
    std::function<void(const ScreenPolygon&)> fill;
    bool wraps;
    int32_t count;
    std::set<int32_t> segmentStarts;
  } cases[] = {
      {"FillTexPersp", persp, true, 70, {6, 22, 38, 54}},  // 70 = 6 + 4 x 16
      {"FillTexPersp", persp, true, 20, {4, 12}},          // shorter than 64: 20 = 4 + 2 x 8
      {"FillTexPersp", persp, true, 63, {7, 15, 23, 31, 39, 47, 55}},
      {"FillTexPersp", persp, true, 64, {16, 32, 48}},
      {"FillTexPerspGouraud", perspGouraud, true, 70, {6, 22, 38, 54}},
      {"FillTexPerspGouraud", perspGouraud, true, 20, {4, 12}},
      {"FillTexPerspAdd", perspAdd, true, 70, {6, 14, 22, 30, 38, 46, 54, 62}},  // always 8
      {"FillBigTexPersp", bigPersp, false, 20, {4}},                             // always 16
      {"FillBigTexPersp", bigPersp, false, 70, {6, 22, 38, 54}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.filler << ", " << c.count << " pixels");
    // About 30 texels per pixel at the near end (fewer than 128 at the far end, for the unwrap), so that
    // every segment's jump stands out; the row-table image is wide enough not to need wrapping.
    const float uRight = c.wraps ? 30.0f * (c.count + 1) / 127.95f : 1.0f;
    EXPECT_EQ(Kinks(c.fill, c.count, uRight, c.wraps), c.segmentStarts);
  }
}

}  // namespace
