// Scene::DrawMesh through the frame update: the direct path and the clip path, back faces, shading and
// texture coordinates, transparency, sort keys in both modes, and full pools.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/engine/engine_fixture.h"

namespace {
// Layout position of a camera-space point with the fixture's projection.
float LayoutX(float x, float z) {
  return 320.0f + 240.0f * x / z;
}
float LayoutY(float y, float z) {
  return 240.0f + 240.0f * y / z;
}

TEST(DrawMesh, ObjectInsideTheWindowIsProjectedDirectly) {
  EngineFixture f;
  Surface& s = f.AddSurface("solid", SURF_SOLID);
  f.AddMesh(FacingSquare(0, 0, 10, 1), {{0, 1, 2, 3}}, s);
  f.Finish();
  f.Update();
  ASSERT_EQ(f.renderer.polygonCount, 1u);
  const ScreenPolygon& p = f.Polygon(0);
  ASSERT_EQ(p.vertexCount, 4u);
  EXPECT_FLOAT_EQ(p.vertices[0].x, LayoutX(-1, 10));
  EXPECT_FLOAT_EQ(p.vertices[0].y, LayoutY(-1, 10));
  EXPECT_FLOAT_EQ(p.vertices[2].x, LayoutX(1, 10));
  EXPECT_FLOAT_EQ(p.vertices[2].z, 10.0f);
  EXPECT_EQ(p.owner, f.scene.entities[1]);
}

// An object whose box says "inside" while a polygon reaches out of the window shows which path ran:
// the direct path trusts the box, the clipper cuts the polygon at the edge.
struct PathCase {
  bool morphing;
  float expectedRightmost;
};

class DrawMeshPath : public testing::TestWithParam<PathCase> {};

TEST_P(DrawMeshPath, MorphingObjectsAlwaysGoThroughTheClipper) {
  EngineFixture f;
  Surface& s = f.AddSurface("solid", SURF_SOLID);
  // Right edge of the square at layout x = 320 + 240 x 20 / 10 = 800.
  Entity& e = f.AddMesh({{-1, -1, 10}, {20, -1, 10}, {20, 1, 10}, {-1, 1, 10}}, {{0, 1, 2, 3}}, s);
  for (uint32_t b = 0; b < BOX_CORNERS; ++b) e.points[3 * (4 + b)] = b & 1 ? 1.0f : -1.0f;
  if (GetParam().morphing) {
    e.morphOn = 1;
    e.morphAmount.value = 1.0f;
    e.pointDeltas = new float[3 * e.pointCount]();  // a target equal to the base
  }
  f.Finish();
  f.Update();
  ASSERT_EQ(f.renderer.polygonCount, 1u);
  float rightmost = 0;
  const ScreenPolygon& p = f.Polygon(0);
  for (uint32_t i = 0; i < p.vertexCount; ++i) rightmost = std::max(rightmost, p.vertices[i].x);
  EXPECT_FLOAT_EQ(rightmost, GetParam().expectedRightmost);
}

INSTANTIATE_TEST_SUITE_P(Paths, DrawMeshPath,
                         testing::Values(PathCase{false, 800.0f}, PathCase{true, 640.0f}));

TEST(DrawMesh, BackFacesAndEdgeOnPolygonsAreRemoved) {
  EngineFixture f;
  Surface& s = f.AddSurface("solid", SURF_SOLID);
  const std::vector<Vec3> points = {{-1, -1, 10},
                                    {1, -1, 10},
                                    {1, 1, 10},
                                    {-1, 1, 10},
                                    // an edge-on triangle: its plane passes through the eye
                                    {0, 0, 5},
                                    {0, 0, 20},
                                    {0, 2, 20}};
  f.AddMesh(points, {{0, 1, 2, 3}, {3, 2, 1, 0}, {4, 5, 6}, {4, 6, 5}}, s);
  f.Finish();
  f.Update();
  ASSERT_EQ(f.renderer.polygonCount, 1u);
  EXPECT_EQ(f.Polygon(0).vertices[1].x, LayoutX(1, 10));  // the clockwise square only
}

TEST(DrawMesh, FlatPolygonTakesItsLitColourAndHighlight) {
  EngineFixture f;
  Surface& s = f.AddSurface("flat", SURF_POLYCOLOUR);
  s.options = SURFOPT_HIGHLIGHT;
  s.specular = 0.25f;
  s.glossiness = 1.0f;
  f.AddMesh(FacingSquare(0, 0, 10, 1), {{0, 1, 2, 3}}, s);
  f.AddLight(LIGHT_DISTANT, {200, 100, 50}, 1.0f);  // shines along +z, onto the square
  f.Finish();
  f.Update();
  ASSERT_EQ(f.renderer.polygonCount, 1u);
  const ScreenPolygon& p = f.Polygon(0);
  EXPECT_EQ(p.flatColour, 0xC86432u);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(p.vertices[i].specular, 127u * 0x010101u);
}

TEST(DrawMesh, GouraudCornersAndEnvironmentCoordinatesFollowTheCornerNormals) {
  EngineFixture f;
  Surface& s = f.AddSurface("smooth", SURF_GOURAUD | SURF_TEX1 | SURF_TEX0);
  s.uOffset[0] = 0.25f, s.vOffset[0] = 0.5f;
  s.uOffset[1] = 0.125f;
  // A ridge: two squares meeting at an angle, smoothed across.
  Entity& e = f.AddMesh({{-1, -1, 10}, {0, -1, 11}, {0, 1, 11}, {-1, 1, 10}, {1, -1, 10}, {1, 1, 10}},
                        {{0, 1, 2, 3}, {1, 4, 5, 2}}, s);
  e.stageUV[STAGE_COLOUR][2 * 5] = 0.75f;  // corner 5: the second polygon's second corner
  f.AddLight(LIGHT_DISTANT, {255, 255, 255}, 1.0f);
  f.Finish();
  f.Update();
  ASSERT_EQ(f.renderer.polygonCount, 2u);
  const ScreenPolygon& second = f.Polygon(1);
  // A shared corner averages both unit normals, without renormalising: (0, 0, 0.707). It is lit by that
  // cosine and sits in the middle of the environment map.
  const float* shared = e.cornerNormals + 3 * 4;
  EXPECT_NEAR(shared[0], 0.0f, 1e-6f);
  EXPECT_NEAR(shared[2], 0.70710678f, 1e-6f);
  EXPECT_EQ(second.vertices[0].colour, 0xB4B4B4u);  // trunc(255 x 0.7071)
  EXPECT_FLOAT_EQ(second.vertices[0].u[1], 0.125f + 0.5f);
  EXPECT_FLOAT_EQ(second.vertices[0].v[1], 0.5f);
  // The outer corner keeps its own polygon's normal, which leans to +x: mapped off centre.
  EXPECT_FLOAT_EQ(second.vertices[1].u[1], 0.125f + 0.5f * 0.70710678f + 0.5f);
  EXPECT_FLOAT_EQ(second.vertices[1].u[0], 0.75f + 0.25f);
  EXPECT_FLOAT_EQ(second.vertices[1].v[0], 0.5f);
}

// The normals turn with the object into camera space: a square turned 60 degrees about its vertical
// axis, lit by a distant light along the view, takes cos 60 of the light whether it is lit flat (face
// normal) or per corner (corner normals, remembered per point), and its environment coordinates lean
// by sin 60.
TEST(DrawMesh, NormalsTurnWithTheObject) {
  struct Case {
    const char* name;
    uint32_t renderFlags;
  };
  for (const Case& c : {Case{"flat", SURF_POLYCOLOUR}, Case{"smooth", SURF_GOURAUD},
                        Case{"environment mapped", SURF_GOURAUD | SURF_TEX1}}) {
    EngineFixture f;
    Surface& s = f.AddSurface("turned", c.renderFlags);
    Entity& e = f.AddMesh(FacingSquare(0, 0, 0, 1), {{0, 1, 2, 3}}, s);
    EngineFixture::SetMotion(e, {0, 0, 10}, {60, 0, 0});
    f.AddLight(LIGHT_DISTANT, {255, 255, 255}, 1.0f);
    f.Finish();
    f.Update();
    ASSERT_EQ(f.renderer.polygonCount, 1u) << c.name;
    const ScreenPolygon& p = f.Polygon(0);
    for (uint32_t i = 0; i < p.vertexCount; ++i) {
      const uint32_t colour = c.renderFlags & SURF_POLYCOLOUR ? p.flatColour : p.vertices[i].colour;
      EXPECT_EQ(colour, 0x7F7F7Fu) << c.name << " corner " << i;  // trunc(255 x cos 60)
      if (c.renderFlags & SURF_TEX1) {
        EXPECT_NEAR(p.vertices[i].u[1], 0.5f + 0.5f * std::sqrt(3.0f) / 2, 1e-6f) << c.name;
        EXPECT_NEAR(p.vertices[i].v[1], 0.5f, 1e-6f) << c.name;
      }
    }
  }
}

struct KeyCase {
  int32_t mode;
  uint32_t nearKey, farKey;
};

class SortKeys : public testing::TestWithParam<KeyCase> {};

// With keyScale 256 an opaque square at depth 10 and an additive one at depth 1000: in hardware the
// blended one loses the draw-first offset, in software both keep it.
TEST_P(SortKeys, BlendedPolygonsComeLastInHardwareOnly) {
  EngineFixture f;
  f.renderer.mode = GetParam().mode;
  Surface& opaque = f.AddSurface("opaque", SURF_SOLID);
  Surface& additive = f.AddSurface("additive", SURF_SOLID | SURF_ADDITIVE);
  f.AddMesh(FacingSquare(0, 0, 10, 1), {{0, 1, 2, 3}}, opaque);
  f.AddMesh(FacingSquare(0, 0, 1000, 100), {{0, 1, 2, 3}}, additive);
  f.Finish();
  f.Update();
  ASSERT_EQ(f.renderer.polygonCount, 2u);
  EXPECT_EQ(f.renderer.sortBuffer[0][0].key, GetParam().nearKey);
  EXPECT_EQ(f.renderer.sortBuffer[0][1].key, GetParam().farKey);
  EXPECT_EQ(f.renderer.sortBuffer[0][1].polygon, 1u);
  EXPECT_FLOAT_EQ(f.renderer.maxDepth, 1000.0f);
}

INSTANTIATE_TEST_SUITE_P(Modes, SortKeys,
                         testing::Values(KeyCase{RENDER_SOFTWARE, 2560 + 0x40000000, 256000 + 0x40000000},
                                         KeyCase{RENDER_HARDWARE, 2560 + 0x40000000, 256000}));

TEST(DrawMesh, TransparencyCombinesSurfaceAndDissolve) {
  EngineFixture f;
  Surface& glass = f.AddSurface("glass", SURF_SOLID);
  glass.transparency = 0.5f;
  Surface& solid = f.AddSurface("solid", SURF_SOLID);
  Entity& a = f.AddMesh(FacingSquare(0, 0, 10, 1), {{0, 1, 2, 3}}, glass);
  a.dissolve.value = 0.5f;
  Entity& b = f.AddMesh(FacingSquare(0, 0, 20, 1), {{0, 1, 2, 3}}, solid);
  b.dissolve.value = 1.5f;  // beyond 1: limited
  f.renderer.mode = RENDER_HARDWARE;
  f.Finish();
  f.Update();
  ASSERT_EQ(f.renderer.polygonCount, 2u);
  EXPECT_FLOAT_EQ(f.Polygon(0).transparency, 0.75f);
  EXPECT_FLOAT_EQ(f.Polygon(1).transparency, 1.0f);
  EXPECT_LT(f.renderer.sortBuffer[0][0].key, SORT_KEY_DRAW_FIRST);  // transparent counts as blended
}

TEST(DrawMesh, FullPoolsDropTheExcess) {
  EngineFixture f;
  Surface& s = f.AddSurface("solid", SURF_SOLID);
  std::vector<Vec3> points;
  std::vector<std::vector<uint16_t>> polygons;
  for (uint16_t i = 0; i < 3000; ++i) {
    points.push_back({-1, -1, 10.0f + i}), points.push_back({1, -1, 10.0f + i}),
        points.push_back({0, 1, 10.0f + i});
    polygons.push_back({uint16_t(3 * i), uint16_t(3 * i + 1), uint16_t(3 * i + 2)});
  }
  f.AddMesh(points, polygons, s);
  f.Finish();
  f.renderer.AllocateBuffers(1000);  // 3 + 1024 polygons
  f.Update();
  EXPECT_EQ(f.renderer.polygonCount, f.renderer.polygonCapacity);
  EXPECT_EQ(f.renderer.polygonCursor - f.renderer.polygonPool, f.renderer.polygonCapacity);
}
// Two squares side by side share the points of their common edge. A shared point is lit once for each
// surface and corner normal it meets there: the second square's shared corners must not take the first
// square's colour when either differs.
TEST(DrawMesh, SharedPointsAreLitForEachSurfaceAndNormal) {
  struct Case {
    const char* name;
    bool blueSecondSurface;
    float secondNormalZ;
    uint32_t expectedSharedColour;
  };
  for (const Case& c :
       {Case{"same surface and normal", false, 1.0f, 0xFFFFFFu},
        Case{"another surface", true, 1.0f, 0x0000FFu}, Case{"another normal", false, 0.5f, 0x7F7F7Fu}}) {
    EngineFixture f;
    Surface& white = f.AddSurface("white", SURF_GOURAUD);
    Surface& blue = f.AddSurface("blue", SURF_GOURAUD, {0, 0, 255});
    Entity& e = f.AddMesh({{-2, -1, 10}, {0, -1, 10}, {0, 1, 10}, {-2, 1, 10}, {2, -1, 10}, {2, 1, 10}},
                          {{0, 1, 2, 3}, {1, 4, 5, 2}}, white);
    if (c.blueSecondSurface) e.polygons[1].surface = &blue;
    for (uint32_t corner = 4; corner < 8; ++corner) e.cornerNormals[3 * corner + 2] = c.secondNormalZ;
    f.AddLight(LIGHT_DISTANT, {255, 255, 255}, 1.0f);
    f.Finish();
    f.Update();
    ASSERT_EQ(f.renderer.polygonCount, 2u) << c.name;
    EXPECT_EQ(f.Polygon(0).vertices[1].colour, 0xFFFFFFu) << c.name;
    EXPECT_EQ(f.Polygon(1).vertices[0].colour, c.expectedSharedColour) << c.name;
    EXPECT_EQ(f.Polygon(1).vertices[3].colour, c.expectedSharedColour) << c.name;
  }
}

// What one mesh's draw remembers of its points is not given to the same points of the next mesh: a
// light at the eye lights the second, off-centre square's corners at a wider angle.
TEST(DrawMesh, PointLightingIsNotCarriedIntoTheNextMesh) {
  EngineFixture f;
  Surface& s = f.AddSurface("smooth", SURF_GOURAUD);
  f.AddMesh(FacingSquare(0, 0, 10, 1), {{0, 1, 2, 3}}, s);
  f.AddMesh(FacingSquare(5, 0, 10, 1), {{0, 1, 2, 3}}, s);
  f.AddLight(LIGHT_POINT, {255, 255, 255}, 1.0f);
  f.Finish();
  f.Update();
  ASSERT_EQ(f.renderer.polygonCount, 2u);
  EXPECT_EQ(f.Polygon(0).vertices[0].colour, 0xFCFCFCu);  // trunc(255 x 10 / sqrt(102))
  EXPECT_EQ(f.Polygon(1).vertices[0].colour, 0xEBEBEBu);  // trunc(255 x 10 / sqrt(117))
}

// Broken geometry (points gone NaN or infinite in a deformation or a motion, or read so) never reaches
// the rasterizer, on the direct path (the box passes over NaN corners) or through the clipper.
TEST(DrawMesh, PointsThatAreNotFiniteAreNotQueued) {
  constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
  constexpr float INFINITE = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    std::vector<Vec3> square;
  };
  for (const Case& c : {Case{"all NaN", std::vector<Vec3>(4, Vec3{NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER})},
                        Case{"one NaN", {{-1, -1, 10}, {-1, 1, 10}, {1, 1, NOT_A_NUMBER}, {1, -1, 10}}},
                        Case{"one infinite", {{-1, -1, 10}, {-1, 1, 10}, {INFINITE, 1, 10}, {1, -1, 10}}}}) {
    EngineFixture f;
    Surface& s = f.AddSurface("solid", SURF_SOLID);
    f.AddMesh(c.square, {{0, 1, 2, 3}}, s);
    f.Finish();
    f.Update();
    for (uint32_t i = 0; i < f.renderer.polygonCount; ++i)
      for (uint32_t k = 0; k < f.Polygon(i).vertexCount; ++k) {
        const ScreenVertex& v = f.Polygon(i).vertices[k];
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << c.name;
      }
  }
}
}  // namespace
