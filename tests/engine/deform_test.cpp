// The deformation stages on their own and in the frame update, where they run in a fixed order, each on
// the result of the one before.

#include "engine/deform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/engine_fixture.h"

namespace {
TEST(Worm, AtFrameZeroShrinksAndShiftsByTheWaveAmplitude) {
  const float src[6] = {10, 20, 5, 4, -8, 105};
  float dst[6];
  DisplacePoints(2, src, dst, 0.0f);
  EXPECT_FLOAT_EQ(dst[0], 0.7f * 10 + 150);
  EXPECT_FLOAT_EQ(dst[1], 0.7f * 20);
  EXPECT_FLOAT_EQ(dst[2], 5);
  // 100 units further along z the wave has moved on by w = 1.
  EXPECT_FLOAT_EQ(dst[3], (0.7f + 0.1f * std::sin(1.0f)) * 4 + 150 * std::cos(1.0f / 6));
  EXPECT_FLOAT_EQ(dst[4], (0.7f + 0.1f * std::sin(1.0f)) * -8 + 140 * std::sin(1.0f / 4));
}

TEST(Worm, NormalsScaleByAPhaseThatStepsPerElement) {
  const float src[6] = {1, 1, 0.5f, 2, 2, 3};
  float dst[6];
  DisplaceNormals(2, src, dst, 10.0f);  // phase 0.5 + 1.0, then + 0.001
  EXPECT_FLOAT_EQ(dst[0], std::sin(1.5f));
  EXPECT_FLOAT_EQ(dst[2], 0.5f);
  EXPECT_FLOAT_EQ(dst[3], 2 * std::sin(1.501f));
  EXPECT_FLOAT_EQ(dst[5], 3);
}

TEST(Morph, AmountOneGivesTheTarget) {
  const float base[3] = {1, 2, 3}, delta[3] = {4, -2, 0.5f};
  float dst[3];
  MorphBlend(1, base, dst, delta, 1.0f);
  EXPECT_FLOAT_EQ(dst[0], 5);
  EXPECT_FLOAT_EQ(dst[1], 0);
  EXPECT_FLOAT_EQ(dst[2], 3.5f);
}

TEST(Gizmo, ZeroWeightsReproduceTheSourceAndWeightsAdd) {
  const float src[3] = {1, 2, 3};
  const float a[3] = {10, 0, 0}, b[3] = {0, 10, 0};
  const float* deltas[2] = {a, b};
  float dst[3];
  const float none[2] = {0, 0};
  GizmoBlend(1, src, dst, 2, none, deltas);
  EXPECT_EQ(dst[0], 1);
  EXPECT_EQ(dst[1], 2);
  EXPECT_EQ(dst[2], 3);
  const float some[2] = {0.5f, 0.25f};
  GizmoBlend(1, src, dst, 2, some, deltas);
  EXPECT_FLOAT_EQ(dst[0], 6);
  EXPECT_FLOAT_EQ(dst[1], 4.5f);
  EXPECT_FLOAT_EQ(dst[2], 3);
}

// A triangle object at the origin seen from 100 units away, with any of the three stages switched on.
struct Deformed : testing::Test {
  EngineFixture f;
  Entity* e = nullptr;
  float target[3 * 11] = {};  // a morph that moves every point by (1, 0, 0)
  float gizmoDelta[3 * 11] = {};

  void SetUp() override {
    Surface& s = f.AddSurface("solid", SURF_SOLID);
    e = &f.AddMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, s);
    EngineFixture::SetMotion(*f.scene.camera, {0, 0, -100});
  }
  // The first point of the object in camera space, as the update left it.
  const float* FirstPoint() const { return f.renderer.pointDst; }
};

TEST_F(Deformed, MorphAmountZeroSkipsTheStage) {
  e->morphOn = 1;
  e->pointDeltas = new float[3 * e->pointCount];
  std::fill_n(e->pointDeltas, 3 * e->pointCount, 1.0f);
  f.Finish();
  f.Update();
  EXPECT_EQ(f.renderer.pointSrc, e->points);  // the loaded points went straight to the transform
  e->morphAmount.value = 1.0f;
  f.renderer.ResetQueue();
  f.Update();
  EXPECT_EQ(f.renderer.pointSrc, f.renderer.pointBuffer[0]);
  EXPECT_FLOAT_EQ(FirstPoint()[0], 1.0f);
}

TEST_F(Deformed, AllThreeStagesRunInOrderOnEachOthersResult) {
  e->worm = 1;
  e->morphOn = 1;
  e->morphAmount.value = 1.0f;
  e->pointDeltas = new float[3 * e->pointCount];
  for (uint32_t i = 0; i < e->pointCount; ++i)
    e->pointDeltas[3 * i] = 1, e->pointDeltas[3 * i + 1] = 0, e->pointDeltas[3 * i + 2] = 0;
  e->gizmoOn = 1;
  e->gizmo = new Gizmo();
  e->gizmo->targetCount = 1;
  e->gizmo->pointDeltas[0] = new float[3 * e->pointCount];
  for (uint32_t i = 0; i < e->pointCount; ++i)
    e->gizmo->pointDeltas[0][3 * i] = 0, e->gizmo->pointDeltas[0][3 * i + 1] = 2,
                                 e->gizmo->pointDeltas[0][3 * i + 2] = 0;
  e->gizmo->keys = new GizmoKey[1];
  e->gizmo->keyCount = 1;
  e->gizmo->keys[0].values[0] = 0.5;  // weight 0.5: one unit down
  f.Finish();
  f.Update();
  // The worm at frame 0 moves (0, 0, 0) to (150, 0, 0), the morph adds 1 on x, the Gizmo 0.5 x 2 on y.
  EXPECT_EQ(e->gizmo->weights[0], 0.5f);
  EXPECT_FLOAT_EQ(FirstPoint()[0], 151.0f);
  EXPECT_FLOAT_EQ(FirstPoint()[1], 1.0f);
  EXPECT_FLOAT_EQ(FirstPoint()[2], 100.0f);
  EXPECT_EQ(f.renderer.pointSrc, f.renderer.pointBuffer[0]);  // swapped three times: 0, 1, 0
  EXPECT_EQ(f.renderer.pointDst, f.renderer.pointBuffer[1]);
}
}  // namespace
