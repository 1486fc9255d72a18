// Which pixels a polygon covers: the top-left rule, the sub-pixel prestep, winding, degenerate rows and
// the frame's bounds. Every polygon is drawn with FillFlat on a black frame.

#include <set>

#include "raster/fillers.h"
#include "tests/raster/raster_kit.h"

namespace {

using PixelSet = std::set<std::pair<int32_t, int32_t>>;

PixelSet Block(int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
  PixelSet pixels;
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x) pixels.emplace(x, y);
  return pixels;
}

class CoverageTest : public RasterTest {
 protected:
  PixelSet Draw(const ScreenPolygon& polygon) {
    FillFlat(polygon, 0xFFFFFF, target);
    const auto covered = Covered(0);
    EXPECT_FALSE(PaddingTouched(0));
    return PixelSet(covered.begin(), covered.end());
  }
};

struct RectCase {
  float x0, y0, x1, y1;
  int32_t firstColumn, endColumn, firstRow, endRow;  // the pixels expected: [first, end) each way
};

TEST_F(CoverageTest, RectanglesCoverCeilingRowsAndColumnsRightAndBottomExclusive) {
  const RectCase cases[] = {
      {10.2f, 5.3f, 20.7f, 8.5f, 11, 21, 6, 9},  // 10.2 .. 20.7 draws pixels 11 to 20
      {10.0f, 5.0f, 20.0f, 8.0f, 10, 20, 5, 8},  // integer edges: left and top in, right and bottom out
      {10.0f, 5.0f, 10.9f, 9.0f, 10, 11, 5, 9},  // narrower than a pixel, but straddling a centre line
      {10.5f, 5.0f, 10.9f, 9.0f, 0, 0, 0, 0},    // between two pixel lines: nothing
      {10.0f, 5.2f, 20.0f, 5.9f, 0, 0, 0, 0},    // top and bottom round to the same row: nothing
      {-5.5f, -3.0f, 70.0f, 40.0f, 0, WIDTH, 0, HEIGHT},  // reaching past the frame: only inside it
  };
  for (const RectCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x0 << ", " << c.y0 << " .. " << c.x1 << ", " << c.y1);
    Clear(0);
    EXPECT_EQ(Draw(Rect(c.x0, c.y0, c.x1, c.y1)), Block(c.firstColumn, c.endColumn, c.firstRow, c.endRow));
  }
}

// An edge from a vertex at y = 10.3 begins at row 11 with its x advanced by 0.7 x its slope (here 1):
// the right edge is at 10.7 on row 11, so that row covers pixel 10 alone, and row r covers 10 .. r - 1.
TEST_F(CoverageTest, EdgesArePresteppedToTheFirstRowLine) {
  PixelSet expected;
  for (int32_t row = 11; row <= 20; ++row)
    for (int32_t x = 10; x < row; ++x) expected.emplace(x, row);
  EXPECT_EQ(Draw(Polygon({Vertex(10, 10.3f), Vertex(20, 20.3f), Vertex(10, 20.3f)})), expected);
}

TEST_F(CoverageTest, PolygonsListedTheOtherWayRoundDrawNothing) {
  EXPECT_TRUE(Draw(Polygon({Vertex(10, 10.3f), Vertex(10, 20.3f), Vertex(20, 20.3f)})).empty());
  EXPECT_TRUE(Draw(Polygon({Vertex(2, 3), Vertex(2, 20), Vertex(40, 20), Vertex(40, 3)})).empty());
}

// The top-left rule leaves neither gaps nor double coverage between polygons sharing an edge: every
// pixel of the whole gets exactly one addition.
TEST_F(CoverageTest, PolygonsSharingEdgesCoverEachPixelOnce) {
  const uint32_t one = Rgb(0, 0, 1);
  const ScreenVertex a = Vertex(5.5f, 3.25f, 1, one), b = Vertex(30.75f, 1.6f, 1, one),
                     c = Vertex(41.2f, 20.6f, 1, one), d = Vertex(9.1f, 27.9f, 1, one),
                     e = Vertex(22.3f, 14.45f, 1, one);
  // The quadrilateral a b c d, and the same cut into four triangles around e.
  FillGouraudAdd(Polygon({a, b, c, d}), target);
  const auto whole = Covered(0);
  Clear(0);
  for (const auto& [p, q] : {std::pair{a, b}, {b, c}, {c, d}, {d, a}})
    FillGouraudAdd(Polygon({p, q, e}), target);
  EXPECT_EQ(Covered(0), whole);
  for (const auto& [x, y] : whole) EXPECT_EQ(Pixel(x, y), one) << x << ", " << y;
}

}  // namespace
