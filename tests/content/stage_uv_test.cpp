/*
 * Checks the texture coordinates that GenerateStageUVs works out for the corners of a mesh. Each
 * test lays out triangles in local arrays, points an Entity at them, runs the generator and
 * compares entries of stageUV with values worked out by hand. A table covers the projections and
 * axes on one corner, and two further tests cover which polygons and stages get coordinates. The
 * generator allocates the stageUV arrays and the tests delete them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "content/entity.h"
#include "content/surface_reader.h"

namespace {
constexpr double PI = std::numbers::pi;

// One corner and the coordinates expected for it. normal matters only to cubic projections, which
// choose their axis by it.
struct UvCase {
  const char* name;
  int32_t projection;
  uint8_t axis;
  float point[3];   // relative to the texture centre (1, 2, 3)
  float normal[3];  // the polygon's normal, for cubic projections
  double u, v;
};

// Points the entity at triangles the test lays out: polygonCount of them, three corners each.
void UseTriangles(Entity& entity, float* points, uint32_t* corners, MeshPolygon* polygons,
                  uint32_t polygonCount) {
  // The entity only borrows these arrays, so they must outlive its use. Corners are offsets into
  // the flat float array, not point numbers: 0, 3, 6 are the first three points.
  entity.points = points;
  entity.corners = corners;
  entity.polygons = polygons;
  entity.polygonCount = polygonCount;
  entity.cornerCount = 3 * polygonCount;
}

class StageUvTest : public ::testing::TestWithParam<UvCase> {};

TEST_P(StageUvTest, MapsTheCorner) {
  const UvCase& c = GetParam();
  Surface surface;
  // One flag for each of the two stages under test. Both get the same mapping, so they must give
  // the same result.
  surface.renderFlags = SURF_TEX0 | SURF_TRANSMAP;
  for (int32_t stage : {STAGE_COLOUR, STAGE_TRANSPARENCY}) {
    surface.projection[stage] = c.projection;
    surface.axis[stage] = c.axis;
    // Three different sizes and centres, so that taking the wrong component changes the result.
    const float size[3] = {2, 4, 8}, centre[3] = {1, 2, 3};
    for (int a = 0; a < 3; ++a)
      surface.textureSize[stage][a] = size[a], surface.textureCentre[stage][a] = centre[a];
  }
  // Adds the centre back to get the absolute position. Only the first corner is checked; the other
  // two just complete the triangle.
  float points[9] = {c.point[0] + 1, c.point[1] + 2, c.point[2] + 3, 0, 0, 0, 0, 0, 0};
  uint32_t corners[3] = {0, 3, 6};
  float normal[3] = {c.normal[0], c.normal[1], c.normal[2]};
  MeshPolygon polygon{3, 0, &surface, corners};
  Entity entity;
  UseTriangles(entity, points, corners, &polygon, 1);
  entity.faceNormals = normal;
  entity.stageUsed[STAGE_COLOUR] = entity.stageUsed[STAGE_TRANSPARENCY] = 1;
  GenerateStageUVs(entity);
  for (int32_t stage : {STAGE_COLOUR, STAGE_TRANSPARENCY}) {
    ASSERT_NE(entity.stageUV[stage], nullptr);
    EXPECT_NEAR(entity.stageUV[stage][0], c.u, 1e-6) << stage;
    EXPECT_NEAR(entity.stageUV[stage][1], c.v, 1e-6) << stage;
  }
  // A stage that no surface uses gets no array at all.
  EXPECT_EQ(entity.stageUV[STAGE_BUMP], nullptr);
  for (float*& uv : entity.stageUV) delete[] uv;
}

// Planar u is 0.5 plus offset over size and v is 0.5 minus it: in PlanarZ 1/2 + 0.5 = 1 and 0.5 -
// 2/4 = 0. Cylinders take v the same way along their axis and u from the angle around it, where an
// eighth of a turn is 0.125. On the cut plane u jumps between 0 and 2. Spherical v is 0.5 minus
// the elevation over a full turn, but the poles are special: PoleZ gives -0.5, not the 0.25 that
// formula would.
INSTANTIATE_TEST_SUITE_P(
    Projections, StageUvTest,
    ::testing::Values(
        UvCase{"PlanarZ", PROJECTION_PLANAR, AXIS_Z, {1, 2, 3}, {}, 1.0, 0.0},
        UvCase{"PlanarX", PROJECTION_PLANAR, AXIS_X, {1, 2, 4}, {}, 1.0, 0.0},
        UvCase{"PlanarY", PROJECTION_PLANAR, AXIS_Y, {1, 2, 4}, {}, 1.0, 0.0},
        UvCase{"PlanarOddAxisActsAsZ", PROJECTION_PLANAR, 0, {-1, 1, 3}, {}, 0.0, 0.25},
        UvCase{"CubicPicksZ", PROJECTION_CUBIC, AXIS_X, {1, 2, 4}, {0.1f, 0.2f, -0.9f}, 1.0, 0.0},
        UvCase{"CubicPicksY", PROJECTION_CUBIC, AXIS_Z, {1, 2, 4}, {0.1f, 0.9f, 0.2f}, 1.0, 0.0},
        UvCase{"CubicPicksX", PROJECTION_CUBIC, AXIS_Z, {1, 2, 4}, {-0.9f, 0.2f, 0.2f}, 1.0, 0.0},
        UvCase{"CubicTieGoesToZ", PROJECTION_CUBIC, AXIS_X, {1, 2, 4}, {0.5f, 0.5f, 0.5f}, 1.0, 0.0},
        UvCase{"CylindricalZ", PROJECTION_CYLINDRICAL, AXIS_Z, {1, 1, 4}, {}, 0.875, 0.0},
        UvCase{"CylindricalOnTheCutPlane", PROJECTION_CYLINDRICAL, AXIS_Z, {-1, 0, 0}, {}, 2.0, 0.5},
        UvCase{"CylindricalOnTheCutPlaneNegative", PROJECTION_CYLINDRICAL, AXIS_Z, {1, 0, 0}, {}, 0.0, 0.5},
        UvCase{"CylindricalBehind", PROJECTION_CYLINDRICAL, AXIS_Z, {1, -1, 0}, {}, 0.625, 0.5},
        UvCase{"CylindricalX", PROJECTION_CYLINDRICAL, AXIS_X, {1, 1, 1}, {}, 1.125, 0.0},
        UvCase{"CylindricalY", PROJECTION_CYLINDRICAL, AXIS_Y, {-1, 2, 1}, {}, 1.125, 0.0},
        UvCase{"SphericalAtTheCentre", PROJECTION_SPHERICAL, AXIS_Z, {0, 0, 0}, {}, 1.0, 0.5},
        UvCase{"SphericalPoleZ", PROJECTION_SPHERICAL, AXIS_Z, {0, 0, 2}, {}, 1.0, -0.5},
        UvCase{"SphericalPoleY", PROJECTION_SPHERICAL, AXIS_Y, {0, -3, 0}, {}, 1.0, 1.5},
        UvCase{"SphericalXActsAsZ",
               PROJECTION_SPHERICAL,
               AXIS_X,
               {1, 1, 1},
               {},
               0.625,
               0.5 - std::atan(1 / std::sqrt(2.0)) / (2 * PI)},
        UvCase{"SphericalY", PROJECTION_SPHERICAL, AXIS_Y, {0, 1, 1}, {}, 1.0, 0.5 - (PI / 4) / (2 * PI)}),
    [](const ::testing::TestParamInfo<UvCase>& info) { return std::string(info.param.name); });

TEST(StageUvs, CornersOfPolygonsWithoutTheStageStayZero) {
  Surface textured, plain;
  textured.renderFlags = SURF_TEX0;
  textured.textureSize[0][0] = textured.textureSize[0][1] = textured.textureSize[0][2] = 1;
  plain.renderFlags = SURF_SOLID;
  float points[9] = {5, 5, 5, 5, 5, 5, 5, 5, 5};
  uint32_t corners[6] = {0, 3, 6, 0, 3, 6};
  // Both triangles use the same three points and differ only in surface and in their part of the
  // corner list.
  MeshPolygon polygons[2] = {{3, 0, &plain, corners}, {3, 0, &textured, corners + 3}};
  Entity entity;
  UseTriangles(entity, points, corners, polygons, 2);
  entity.stageUsed[STAGE_COLOUR] = 1;
  GenerateStageUVs(entity);
  EXPECT_EQ(entity.stageUV[0][0], 0.0f);
  // Two floats per corner put the second polygon's first corner at index 3 x 2 = 6. Its u is 5/1 +
  // 0.5 = 5.5.
  EXPECT_FLOAT_EQ(entity.stageUV[0][6], 5.5f);
  delete[] entity.stageUV[0];
}
TEST(StageUvs, ASurfaceSharedFromAnotherObjectStillGetsCoordinates) {
  // The object carried no SURF chunk of its own, so its loader never marked the stage.
  Surface shared;
  shared.renderFlags = SURF_TEX0;
  shared.textureSize[0][0] = shared.textureSize[0][1] = shared.textureSize[0][2] = 1;
  float points[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  uint32_t corners[3] = {0, 3, 6};
  MeshPolygon polygon = {3, 0, &shared, corners};
  Entity entity;
  UseTriangles(entity, points, corners, &polygon, 1);
  // stageUsed is left unset on purpose: the generator has to find the stage from the polygon's
  // surface and mark it itself.
  GenerateStageUVs(entity);
  ASSERT_NE(entity.stageUV[STAGE_COLOUR], nullptr);
  EXPECT_EQ(entity.stageUsed[STAGE_COLOUR], 1);
  EXPECT_EQ(entity.stageUV[STAGE_BUMP], nullptr);
  delete[] entity.stageUV[STAGE_COLOUR];
}
}  // namespace
