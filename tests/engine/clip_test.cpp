// The committing clippers: near-plane and window cuts, their interpolation rules, the commit with the
// render scale, and what a rejected or oversized polygon leaves behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/engine/engine_fixture.h"

namespace {
struct StagedVertex {
  float x, y, z;
  uint32_t colour = 0;
  float u0 = 0, u1 = 0;
};

struct Clipper : testing::Test {
  EngineFixture f{1280, 960};  // render pixels are twice the layout units
  Surface* surface = nullptr;

  void SetUp() override {
    surface = &f.AddSurface("clipped", SURF_GOURAUD | SURF_TEX0 | SURF_TEX1);
    f.Finish();
  }

  void Stage(const std::vector<StagedVertex>& vertices) {
    ScreenPolygon& p = *f.renderer.polygonCursor;
    p.vertexCount = static_cast<uint32_t>(vertices.size());
    p.surface = surface;
    p.owner = nullptr;
    p.transparency = 0;
    p.vertices = f.renderer.vertexCursor;
    for (size_t i = 0; i < vertices.size(); ++i) {
      ScreenVertex& v = p.vertices[i];
      v.x = vertices[i].x, v.y = vertices[i].y, v.z = vertices[i].z;
      v.colour = vertices[i].colour;
      v.u[0] = vertices[i].u0, v.v[0] = 0;
      v.u[1] = vertices[i].u1, v.v[1] = 0;
    }
  }
  const ScreenPolygon& Committed() const { return f.renderer.polygonCursor[-1]; }
};

TEST_F(Clipper, TriangleCrossingTheNearPlaneBecomesAQuadrilateral) {
  Stage({{-1, 0, 2, 0x000000}, {1, 0, 2, 0x000000}, {0, 0.5f, 0, 0x0000FF}});
  ASSERT_TRUE(f.renderer.ClipAndProject());
  const ScreenPolygon& p = Committed();
  ASSERT_EQ(p.vertexCount, 4u);
  const ScreenVertex* v = p.vertices;
  EXPECT_FLOAT_EQ(v[0].x, 2 * 200.0f);  // (-1, 0, 2) -> layout (200, 240), twice in pixels
  EXPECT_FLOAT_EQ(v[0].y, 2 * 240.0f);
  EXPECT_FLOAT_EQ(v[1].x, 2 * 440.0f);
  // Crossings half way from the near vertices to the one behind the eye: at z = 1, y = 0.25.
  for (int i : {2, 3}) {
    EXPECT_FLOAT_EQ(v[i].z, 1.0f);
    EXPECT_FLOAT_EQ(v[i].y, 2 * (240.0f + 240.0f * 0.25f));
    EXPECT_EQ(v[i].colour, 0x00007Fu);  // trunc(255 + 0.5 x (0 - 255))
  }
  EXPECT_FLOAT_EQ(v[2].x, 2 * (320.0f + 240.0f * 0.5f));
  EXPECT_FLOAT_EQ(v[3].x, 2 * (320.0f - 240.0f * 0.5f));
  EXPECT_EQ(f.renderer.vertexCursor, p.vertices + 4);
}

TEST_F(Clipper, QuadrilateralCutAtOneCornerByTheRightEdgeBecomesAPentagon) {
  // In layout units, for ClipScreen; the corner at x = 660 pokes out of the window.
  Stage({{500, 100, 10}, {630, 100, 10}, {660, 200, 10}, {500, 200, 10}});
  ASSERT_TRUE(f.renderer.ClipScreen());
  const ScreenPolygon& p = Committed();
  ASSERT_EQ(p.vertexCount, 5u);
  int onEdge = 0;
  for (uint32_t i = 0; i < 5; ++i) {
    EXPECT_LE(p.vertices[i].x, 2 * 640.0f);
    onEdge += p.vertices[i].x == 2 * 640.0f;
  }
  EXPECT_EQ(onEdge, 2);
}

// Polygons over several edges go through each cut they cross, in turn, the near cut's result too; one
// left wholly outside an edge by an earlier cut is dropped.
TEST_F(Clipper, PolygonsOverSeveralEdgesComeOutWithinTheWindow) {
  struct Case {
    const char* name;
    std::vector<StagedVertex> layout;
    uint32_t expectedCount;
    float expectedLeft, expectedTop, expectedRight, expectedBottom;  // render pixels
  };
  for (const Case& c : {Case{"over the top left corner",
                             {{-20, -20, 5}, {40, -20, 5}, {40, 40, 5}, {-20, 40, 5}},
                             4,
                             0,
                             0,
                             80,
                             80},
                        Case{"over all four edges",
                             {{-10, -10, 5}, {650, -10, 5}, {650, 490, 5}, {-10, 490, 5}},
                             4,
                             0,
                             0,
                             1280,
                             960},
                        Case{"over the top, right of the window",
                             {{700, -10, 5}, {800, -10, 5}, {800, 50, 5}},
                             0,
                             0,
                             0,
                             0,
                             0}}) {
    Stage(c.layout);
    ASSERT_EQ(f.renderer.ClipScreen(), c.expectedCount != 0) << c.name;
    if (c.expectedCount == 0) continue;
    const ScreenPolygon& p = Committed();
    ASSERT_EQ(p.vertexCount, c.expectedCount) << c.name;
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    for (uint32_t i = 0; i < p.vertexCount; ++i) {
      left = std::min(left, p.vertices[i].x), right = std::max(right, p.vertices[i].x);
      top = std::min(top, p.vertices[i].y), bottom = std::max(bottom, p.vertices[i].y);
    }
    EXPECT_EQ(left, c.expectedLeft) << c.name;
    EXPECT_EQ(top, c.expectedTop) << c.name;
    EXPECT_EQ(right, c.expectedRight) << c.name;
    EXPECT_EQ(bottom, c.expectedBottom) << c.name;
  }
  // Cut at the near plane first: (-4, -3, 2) lands at layout (-160, -120), beyond the top left corner.
  Stage({{-4, -3, 2}, {4, -3, 2}, {0, 1, 0}});
  ASSERT_TRUE(f.renderer.ClipAndProject());
  const ScreenPolygon& p = Committed();
  int onTop = 0, onLeft = 0;
  for (uint32_t i = 0; i < p.vertexCount; ++i) {
    const ScreenVertex& v = p.vertices[i];
    EXPECT_TRUE(v.x >= 0 && v.x <= 1280 && v.y >= 0 && v.y <= 960) << v.x << ", " << v.y;
    onTop += v.y == 0, onLeft += v.x == 0;
  }
  EXPECT_GE(onTop, 2);
  EXPECT_GE(onLeft, 1);
}

TEST_F(Clipper, WindowCutInterpolatesDepthAndStageZeroPerspectively) {
  // One edge from x = 600 (z 10, u 0) to x = 680 (z 30, u 1) crosses the right edge half way.
  Stage({{600, 100, 10, 0, 0, 0}, {680, 100, 30, 0, 1, 1}, {600, 200, 10, 0, 0, 0}});
  ASSERT_TRUE(f.renderer.ClipScreen());
  const ScreenPolygon& p = Committed();
  ASSERT_EQ(p.vertexCount, 4u);
  const ScreenVertex& crossing = p.vertices[1];
  EXPECT_FLOAT_EQ(crossing.x, 2 * 640.0f);
  const float z = 1.0f / (0.5f / 10 + 0.5f / 30);  // 1/z is linear across the screen
  EXPECT_FLOAT_EQ(crossing.z, z);
  EXPECT_FLOAT_EQ(crossing.u[0], (0.5f / 30) * z);  // u/z is linear too
  EXPECT_FLOAT_EQ(crossing.u[1], 0.5f);             // the other stages are plain linear
}

TEST_F(Clipper, VerticesOnTheEdgesAndTheNearPlaneAreInside) {
  Stage({{0, 0, 10}, {640, 0, 10}, {640, 480, 10}, {0, 480, 10}});
  ASSERT_TRUE(f.renderer.ClipScreen());
  EXPECT_EQ(Committed().vertexCount, 4u);
  Stage({{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}});
  ASSERT_TRUE(f.renderer.ClipAndProject());
  EXPECT_EQ(Committed().vertexCount, 3u);
}

TEST_F(Clipper, RejectedPolygonLeavesEverythingAsItWas) {
  ScreenPolygon* polygonCursor = f.renderer.polygonCursor;
  ScreenVertex* vertexCursor = f.renderer.vertexCursor;
  Stage({{-1, 0, 0.5f}, {1, 0, 0.5f}, {0, 1, 0.5f}});  // behind the near plane
  EXPECT_FALSE(f.renderer.ClipAndProject());
  Stage({{700, 10, 5}, {800, 10, 5}, {800, 90, 5}});  // right of the window
  EXPECT_FALSE(f.renderer.ClipScreen());
  EXPECT_EQ(f.renderer.polygonCursor, polygonCursor);
  EXPECT_EQ(f.renderer.vertexCursor, vertexCursor);
  EXPECT_EQ(f.renderer.polygonCount, 0u);
  EXPECT_EQ(f.renderer.maxDepth, 0.0f);
}

TEST_F(Clipper, PolygonsWithNonFiniteCoordinatesAreRejected) {
  const float nan = std::nanf(""), inf = INFINITY;
  for (const std::vector<StagedVertex>& staged :
       std::vector<std::vector<StagedVertex>>{{{-1, 0, 2}, {1, 0, 2}, {0, nan, 2}},
                                              {{-1, 0, 2}, {nan, 0, 2}, {0, 1, 2}},
                                              {{-1, 0, 2}, {1, 0, nan}, {0, 1, 2}},
                                              {{-1, 0, 2}, {1, 0, 2}, {inf, 1, 2}}}) {
    Stage(staged);
    EXPECT_FALSE(f.renderer.ClipAndProject());
  }
  Stage({{10, 10, 5}, {100, nan, 5}, {100, 90, 5}});
  EXPECT_FALSE(f.renderer.ClipScreen());
  EXPECT_EQ(f.renderer.polygonCount, 0u);
}

std::vector<StagedVertex> Ring(uint32_t count) {
  std::vector<StagedVertex> ring;
  for (uint32_t i = 0; i < count; ++i) {
    const float angle = 6.2831853f * i / count;
    ring.push_back({0.5f * std::sin(angle), -0.5f * std::cos(angle), 2});
  }
  return ring;
}

TEST_F(Clipper, PolygonsBeyondTheRingCapacityAreRejected) {
  Stage(Ring(1018));
  EXPECT_TRUE(f.renderer.ClipAndProject());
  EXPECT_EQ(Committed().vertexCount, 1018u);
  Stage(Ring(1019));
  EXPECT_FALSE(f.renderer.ClipAndProject());
}
}  // namespace
