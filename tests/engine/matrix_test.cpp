// Matrices of the frame update: the camera's view, an entity's local matrix about its pivot, and world
// matrices that reuse ancestors already done this frame.

#include "engine/matrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <numbers>

#include "engine/entity_transform.h"

namespace {
using Point = std::array<float, 3>;
constexpr float QUARTER_TURN = std::numbers::pi_v<float> / 2;

Point Apply(const Matrix4& m, Point p) {
  Point out;
  TransformPoint(m, p.data(), out.data());
  return out;
}

void ExpectNear(Point actual, Point expected) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(actual[k], expected[k], 1e-4f) << "component " << k;
}

Matrix4 Translation(float x, float y, float z) {
  return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}};
}

TEST(ViewMatrix, MovesTheCameraToTheOriginWithYNegated) {
  const float position[3] = {1, 2, 3};  // LightWave axes: world (1, -2, 3)
  const Matrix4 view = ViewMatrix(ViewRotation(0, 0, 0), position);
  ExpectNear(Apply(view, {1, -2, 3}), {0, 0, 0});
  ExpectNear(Apply(view, {1, -2, 13}), {0, 0, 10});
}

TEST(ViewMatrix, CameraTurnedTowardsPlusXSeesItAhead) {
  const float origin[3] = {};
  const Matrix4 view = ViewMatrix(ViewRotation(0, QUARTER_TURN, 0), origin);
  ExpectNear(Apply(view, {5, 0, 0}), {0, 0, 5});
}

TEST(LocalMatrix, TurnsAboutThePivotAndPlacesItAtThePosition) {
  const float pivot[3] = {0, 1, 2};     // LightWave axes, as read
  const float position[3] = {4, 5, 6};  // LightWave axes: world (4, -5, 6)
  const float scale[3] = {2, 2, 2};
  const Matrix4 local = LocalMatrix(LocalRotation(0, QUARTER_TURN, 0), scale, pivot, position);
  // The pivot, in the object's own (y-negated) axes, lands on the position whatever the rotation.
  ExpectNear(Apply(local, {0, -1, 2}), {4, -5, 6});
  // One unit along +z from the pivot: turned to +x and doubled.
  ExpectNear(Apply(local, {0, -1, 3}), {6, -5, 6});
}

TEST(LocalRotation, PitchTurnsForwardUpwards) {
  // A positive stored pitch angle lifts +z towards -y (up in world axes).
  const Matrix3 r = LocalRotation(QUARTER_TURN, 0, 0);
  EXPECT_NEAR(r.m[2][1], -1.0f, 1e-6f);
  EXPECT_NEAR(r.m[2][2], 0.0f, 1e-6f);
}

// Points go through four floats at a time: each must come out as its column sums give it, in the
// order written, and nothing past the last point may be written. Counts 1 to 4 cover the last point
// alone and after others.
TEST(TransformPoints, EveryPointIsItsColumnSumsAndNothingPastTheLastIsWritten) {
  const Matrix4 m = {{{0.5f, -2, 3, 0}, {1.25f, 0.75f, -1, 0}, {-3, 0.1f, 2.5f, 0}, {7, -8, 0.3f, 1}}};
  const float src[] = {1, 2, 3, -4, 5.5f, 0.25f, 1e-3f, -7, 9, 100, 0.3f, -0.7f};
  for (uint32_t count = 1; count <= 4; ++count) {
    float dst[13];
    std::fill(std::begin(dst), std::end(dst), -1.0f);
    TransformPoints(m, src, dst, count);
    for (uint32_t i = 0; i < count; ++i) {
      const float x = src[3 * i], y = src[3 * i + 1], z = src[3 * i + 2];
      for (int j = 0; j < 3; ++j)
        EXPECT_EQ(dst[3 * i + j], x * m.m[0][j] + y * m.m[1][j] + z * m.m[2][j] + m.m[3][j])
            << "point " << i << " of " << count << ", component " << j;
    }
    for (uint32_t k = 3 * count; k < 13; ++k) EXPECT_EQ(dst[k], -1.0f) << "float " << k << " of " << count;
  }
}

struct ChainFixture : testing::Test {
  Entity parent, child;
  void SetUp() override {
    parent.localMatrix = Translation(10, 0, 0);
    parent.localRotation = Matrix3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    child.localMatrix = Translation(0, 1, 0);
    child.localRotation = parent.localRotation;
    child.parent = &parent;
  }
};

TEST_F(ChainFixture, ParentDoneEarlierIsReused) {
  parent.worldMatrix = Translation(100, 0, 0);  // differs from its local matrix on purpose
  parent.worldDone = true;
  BuildWorldMatrix(child);
  EXPECT_TRUE(child.worldDone);
  ExpectNear({child.worldMatrix.m[3][0], child.worldMatrix.m[3][1], child.worldMatrix.m[3][2]}, {100, 1, 0});
}

TEST_F(ChainFixture, ParentNotYetDoneIsMultipliedFromItsLocalMatrix) {
  parent.worldMatrix = Translation(100, 0, 0);
  BuildWorldMatrix(child);
  ExpectNear({child.worldMatrix.m[3][0], child.worldMatrix.m[3][1], child.worldMatrix.m[3][2]}, {10, 1, 0});
  EXPECT_FALSE(parent.worldDone);
}

TEST_F(ChainFixture, ParentLoopEndsTheWalk) {
  parent.parent = &child;  // a scene file naming each other as parents
  BuildWorldMatrix(child);
  EXPECT_TRUE(child.worldDone);
}
}  // namespace
