// The IK solver: a two-joint arm reaching its goal, a goal already reached, limits, and the degenerate
// directions that have no angle.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/entity_transform.h"
#include "engine/ik_solver.h"
#include "tests/engine/engine_fixture.h"

namespace {
constexpr float PI = std::numbers::pi_v<float>;

float DistanceToGoal(const Entity& effector, const Entity& goal) {
  const float* e = WorldPosition(effector);
  const float dx = e[0] - goal.position[0], dy = e[1] + goal.position[1], dz = e[2] - goal.position[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// shoulder (at the origin) -> elbow (10 along z) -> hand (10 further along z), the hand reaching for
// the goal; the shoulder's parent is the anchor.
struct Arm : testing::Test {
  EngineFixture f;
  Entity *anchor, *shoulder, *elbow, *hand, *goal;

  void SetUp() override {
    anchor = &f.AddNull();
    shoulder = &f.AddNull();
    elbow = &f.AddNull();
    hand = &f.AddNull();
    goal = &f.AddNull();
    anchor->ikAnchor = 1;
    shoulder->parent = anchor;
    elbow->parent = shoulder;
    hand->parent = elbow;
    EngineFixture::SetMotion(*elbow, {0, 0, 10});
    EngineFixture::SetMotion(*hand, {0, 0, 10});
    hand->goal = goal;
    for (Entity* member : {shoulder, elbow, hand}) member->inIkChain = 1;
    f.scene.ikChains = new IkChain{hand, shoulder, nullptr};
    f.Finish();
  }
};

TEST_F(Arm, ReachesAGoalWithinItsPasses) {
  EngineFixture::SetMotion(*goal, {8, 6, 12});  // LightWave axes: up is +y
  f.Update();
  EXPECT_LE(DistanceToGoal(*hand, *goal), IK_REACHED);
  EXPECT_EQ(anchor->headingAngle, 0.0f);  // the anchor itself is not adjusted
}

TEST_F(Arm, KeepsTheAnglesItFoundFromFrameToFrame) {
  EngineFixture::SetMotion(*goal, {-5, -4, 13});
  f.Update();
  const float heading = shoulder->headingAngle, pitch = elbow->pitchAngle;
  f.renderer.ResetQueue();
  f.Update();
  EXPECT_EQ(shoulder->headingAngle, heading);
  EXPECT_EQ(elbow->pitchAngle, pitch);
}

TEST_F(Arm, GoalAlreadyReachedChangesNothing) {
  EngineFixture::SetMotion(*goal, {0, 0.05f, 20});
  f.Update();
  EXPECT_EQ(shoulder->headingAngle, 0.0f);
  EXPECT_EQ(shoulder->pitchAngle, 0.0f);
  EXPECT_EQ(elbow->headingAngle, 0.0f);
}

TEST_F(Arm, HeadingStaysWithinItsLimits) {
  for (Entity* member : {shoulder, elbow}) {
    member->headingLimited = 1;
    member->headingLimits[0] = -0.1f, member->headingLimits[1] = 0.1f;
  }
  EngineFixture::SetMotion(*goal, {20, 0, 0});
  f.Update();
  EXPECT_LE(std::abs(shoulder->headingAngle), 0.1f);
  EXPECT_LE(std::abs(elbow->headingAngle), 0.1f);
  EXPECT_GT(DistanceToGoal(*hand, *goal), 1.0f);
}

TEST_F(Arm, GoalAtAJointLeavesThatJointsAngles) {
  // The goal at the elbow: seen from the elbow there is no direction to turn to.
  EngineFixture::SetMotion(*goal, {0, 0, 10});
  f.Update();
  EXPECT_TRUE(std::isfinite(shoulder->headingAngle));
  EXPECT_TRUE(std::isfinite(elbow->headingAngle));
  EXPECT_TRUE(std::isfinite(WorldPosition(*hand)[0]));
}

struct AngleCase {
  float ux, uz, wx, wz;
  bool defined;
  float angle;
};

class PlaneAngle : public testing::TestWithParam<AngleCase> {};

TEST_P(PlaneAngle, TurnsUOntoW) {
  const AngleCase& c = GetParam();
  float angle = 42.0f;
  EXPECT_EQ(SignedPlaneAngle(c.ux, c.uz, c.wx, c.wz, angle), c.defined);
  EXPECT_NEAR(angle, c.angle, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Directions, PlaneAngle,
                         testing::Values(AngleCase{0, 1, 1, 0, true, PI / 2},   // +z onto +x: heading grows
                                         AngleCase{1, 0, 0, 1, true, -PI / 2},  // and back
                                         AngleCase{0, 2, 0, 5, true, 0},        // same direction
                                         AngleCase{0, 1, 0, -1, true, PI},      // opposite
                                         AngleCase{0, 0, 1, 0, false, 42.0f},   // no length: no angle
                                         AngleCase{1, 1, 0, 0, false, 42.0f}));
}  // namespace
