// The frame update's evaluation steps: motion times, scene values, the camera's aim at its target,
// matrices through parents in either slot order, lights, texture offsets and point sprites.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "content/texture_stage.h"
#include "engine/entity_transform.h"
#include "tests/engine/engine_fixture.h"

namespace {
// Each test builds a small scene, runs the complete Update and checks what it leaves in the scene,
// its entities or the polygon queue. Input comes mostly from envelopes, which SetTrack fills for
// scalar values once their animated flag is set, and SetMotion for positions and angles. Entities
// and tracks must be in place before Finish, and Finish must come before Update; the current frame
// and frame delta are set between the two. Motions are given in LightWave axes and degrees, while
// results are in world axes, with y negated, and angles in radians.
constexpr float PI = std::numbers::pi_v<float>;

// A one-channel or nine-channel track through (0, from) and (lastFrame, to), straight.
void SetTrack(MotionEnvelope& track, uint32_t channels, double from, double to, int32_t lastFrame,
              uint8_t endBehaviour = END_STOP) {
  // Lets go of any keys the track already holds before the pointer is replaced.
  track.Release();
  track.keys = new EnvelopeKey[2];
  track.keyCount = 2;
  track.channelCount = static_cast<uint8_t>(channels);
  // The first key's frame is not written: the track relies on a new key starting at frame 0.
  for (uint32_t k = 0; k < channels; ++k) track.keys[0].values[k] = from, track.keys[1].values[k] = to;
  track.keys[1].frame = lastFrame;
  track.keys[1].linear = 1;
  // Repeats the last key's frame as a float; the two must agree, since the end behaviour depends
  // on where the track ends.
  track.lastKeyFrame = static_cast<float>(lastFrame);
  track.endBehaviour = endBehaviour;
}

struct MotionTimeCase {
  uint8_t endBehaviour;
  double expected;
};

class MotionTime : public testing::TestWithParam<MotionTimeCase> {};

// Frame 70 lies 10 past the end of a 60-frame track: repeating gives 70 - 60 = 10, while reset and
// stop both hold 60. The track rises by one unit a frame, so the x position equals the motion time
// and shows that the envelope was evaluated at that time.
TEST_P(MotionTime, FollowsTheEndBehaviour) {
  EngineFixture f;
  Entity& null = f.AddNull();
  SetTrack(null.motion, MOTION_CHANNELS, 0, 60, 60, GetParam().endBehaviour);
  f.Finish();
  f.scene.currentFrame = 70.0f;
  f.Update();
  EXPECT_DOUBLE_EQ(null.motionTime, GetParam().expected);
  EXPECT_FLOAT_EQ(null.position[0], static_cast<float>(GetParam().expected));
  EXPECT_EQ(f.renderer.polygonCount, 0u);  // a null object draws nothing
}

INSTANTIATE_TEST_SUITE_P(EndBehaviours, MotionTime,
                         testing::Values(MotionTimeCase{END_RESET, 60}, MotionTimeCase{END_STOP, 60},
                                         MotionTimeCase{END_REPEAT, 10}));

// However large the intensity (broken scene text reads as huge), and NaN as none.
TEST(SceneUpdate, AmbientIntensityIsLimitedToFullStrength) {
  struct Case {
    double intensity;
    bool lit;
  };
  // Without the limit, 2.0 would turn the 200 into 400. NaN needs its own case because every
  // ordered comparison with it is false, so it can slip past a limit written as one.
  for (const Case& c : {Case{1.0, true}, Case{2.0, true}, Case{1e30, true}, Case{std::nan(""), false}}) {
    EngineFixture f;
    f.scene.ambientColour[0] = 40, f.scene.ambientColour[1] = 80, f.scene.ambientColour[2] = 200;
    f.scene.ambientIntensity.animated = 1;
    SetTrack(f.scene.ambientIntensity.envelope, 1, c.intensity, c.intensity, 10);
    f.Finish();
    f.Update();
    EXPECT_EQ(f.scene.ambientLit[0], c.lit ? 40 : 0) << c.intensity;
    EXPECT_EQ(f.scene.ambientLit[1], c.lit ? 80 : 0) << c.intensity;
    EXPECT_EQ(f.scene.ambientLit[2], c.lit ? 200 : 0) << c.intensity;
  }
}

TEST(SceneUpdate, ZoomTrackSetsTheProjection) {
  EngineFixture f;
  f.scene.zoom.animated = 1;
  SetTrack(f.scene.zoom.envelope, 1, 4.0, 4.0, 10);
  f.Finish();
  f.scene.SetViewportRect(0, 60, 640, 420);
  f.Update();
  EXPECT_EQ(f.scene.zoom.value, 4.0f);
  EXPECT_EQ(f.scene.inverseZoom, 0.25f);
  // Half the clip height, 360 / 2: the update derives the projection from the rectangle now in
  // force, which SetViewportRect alone does not do. The zoom shows only in inverseZoom.
  EXPECT_EQ(f.scene.projectionScaleX, 180.0f);
  EXPECT_EQ(f.scene.projectionScaleY, 180.0f);
}

TEST(SceneUpdate, FogDistancesTakeTheWorldScale) {
  EngineFixture f(640, 480, 32.0f);
  f.scene.wantsFog = 1;
  f.scene.fogStart.animated = f.scene.fogEnd.animated = 1;
  SetTrack(f.scene.fogStart.envelope, 1, 10, 10, 10);
  SetTrack(f.scene.fogEnd.envelope, 1, 100, 100, 10);
  f.Finish();
  f.Update();
  // 10 x 32; the keys hold unscaled distances and the scale is applied after evaluation.
  EXPECT_EQ(f.scene.fogStart.value, 320.0f);
  EXPECT_EQ(f.scene.fogEnd.value, 3200.0f);
}

struct AimCase {
  const char* name;
  Vec3 target;  // LightWave axes, camera at the origin
  float heading, pitch;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const AimCase& c, std::ostream* os) {
  *os << c.name;
}

class CameraAim : public testing::TestWithParam<AimCase> {};

// Heading is the angle of (x, z) from +z, and pitch that of the height over the horizontal
// distance: (10, 10, 0) gives a quarter turn of heading and, 10 up over 10 across, PI / 4 of
// pitch. With no horizontal distance there is no heading to compute, so the last two cases keep
// the 0.5.
TEST_P(CameraAim, TurnsTowardsTheTarget) {
  EngineFixture f;
  Entity& target = f.AddNull();
  EngineFixture::SetMotion(target, GetParam().target);
  // The camera's own motion turns it by 0.5 rad of heading; a target straight above keeps that.
  EngineFixture::SetMotion(*f.scene.camera, {0, 0, 0}, {0.5f * 180 / PI, 0, 0});
  f.scene.camera->target = &target;
  f.Finish();
  f.Update();
  EXPECT_NEAR(f.scene.camera->headingAngle, GetParam().heading, 1e-6f);
  EXPECT_NEAR(f.scene.camera->pitchAngle, GetParam().pitch, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Targets, CameraAim,
                         testing::Values(AimCase{"ahead", {0, 0, 10}, 0, 0},
                                         AimCase{"left", {-10, 0, 10}, -PI / 4, 0},
                                         AimCase{"right_and_up", {10, 10, 0}, PI / 2, PI / 4},
                                         AimCase{"straight_above", {0, 10, 0}, 0.5f, PI / 2},
                                         AimCase{"at_the_camera", {0, 0, 0}, 0.5f, 0}),
                         [](const testing::TestParamInfo<AimCase>& info) {
                           // Becomes part of the test's name, so it may hold only letters, digits
                           // and underscores and must differ between cases.
                           return std::string(info.param.name);
                         });

// With the child in the lower slot, its parent's world matrix is not done when the child's turn
// comes. The result is the same only if the parent's local matrix for this frame already exists by
// then.
TEST(SceneUpdate, ParentsInEitherSlotOrderGiveTheSameWorld) {
  for (bool parentFirst : {true, false}) {
    EngineFixture f;
    Entity& first = f.AddNull();
    Entity& second = f.AddNull();
    Entity& parent = parentFirst ? first : second;
    Entity& child = parentFirst ? second : first;
    EngineFixture::SetMotion(parent, {10, 0, 0}, {90, 0, 0});
    EngineFixture::SetMotion(child, {0, 2, 5});
    child.parent = &parent;
    f.Finish();
    f.Update();
    // The child's (0, -2, 5) turned a quarter towards +x, then moved by (10, 0, 0).
    const float* world = WorldPosition(child);
    EXPECT_NEAR(world[0], 15.0f, 1e-5f) << parentFirst;
    EXPECT_NEAR(world[1], -2.0f, 1e-5f) << parentFirst;
    EXPECT_NEAR(world[2], 0.0f, 1e-5f) << parentFirst;
  }
}

TEST(SceneUpdate, LightsGetTheirCameraPositionAndDirection) {
  EngineFixture f;
  Entity& light = f.AddLight(LIGHT_SPOT, {255, 255, 255}, 1.0f);
  EngineFixture::SetMotion(light, {1, 2, 3}, {90, 0, 0});
  EngineFixture::SetMotion(*f.scene.camera, {0, 0, -10});
  light.coneCos.animated = light.edgeRamp.animated = 1;
  SetTrack(light.coneCos.envelope, 1, 60, 60, 10);
  SetTrack(light.edgeRamp.envelope, 1, 10, 10, 10);
  f.Finish();
  f.Update();
  EXPECT_NEAR(light.cameraPosition[0], 1.0f, 1e-5f);
  EXPECT_NEAR(light.cameraPosition[1], -2.0f, 1e-5f);
  // The light's z less the camera's: 3 - (-10) = 13.
  EXPECT_NEAR(light.cameraPosition[2], 13.0f, 1e-5f);
  EXPECT_NEAR(light.cameraDirection[0], 1.0f, 1e-6f);
  EXPECT_NEAR(light.cameraDirection[2], 0.0f, 1e-6f);
  // The envelope holds the cone angle in degrees, but the stored value is its cosine: cos 60 =
  // 0.5.
  EXPECT_NEAR(light.coneCos.value, 0.5f, 1e-6f);
  // An edge angle beyond the cone's cosine falls back to that cosine less 0.1 (in degrees).
  EXPECT_NEAR(light.edgeRamp.value, 1.0f - std::cos(0.4f * PI / 180), 1e-7f);
}

TEST(SceneUpdate, AnimatedRangeTakesTheWorldScale) {
  EngineFixture f(640, 480, 32.0f);
  Entity& light = f.AddLight(LIGHT_POINT, {255, 255, 255}, 1.0f);
  light.hasRange = 1;
  light.range.animated = 1;
  SetTrack(light.range.envelope, 1, 5, 5, 10);
  f.Finish();
  f.Update();
  // 5 x 32, the same scaling as for the fog distances.
  EXPECT_EQ(light.range.value, 160.0f);
}

TEST(SceneUpdate, TextureOffsetsAndFlareAngleMoveWithTheFrameDelta) {
  EngineFixture f;
  Surface& s = f.AddSurface("scrolling", SURF_TEX0);
  s.textureVelocity[0][0] = 0.5f, s.textureVelocity[0][1] = -0.25f;
  s.textureVelocity[3][0] = 2.0f;
  f.Finish();
  // Written directly because Update does not advance the clock; each offset then moves by velocity
  // x 2.
  f.scene.frameDelta = 2.0f;
  f.Update();
  EXPECT_EQ(s.uOffset[0], 1.0f);
  EXPECT_EQ(s.vOffset[0], -0.5f);
  // Layer 3 scrolls too, although the surface is flagged for layer 0 only.
  EXPECT_EQ(s.uOffset[3], 4.0f);
  EXPECT_FLOAT_EQ(f.scene.flareAngle, -0.1f);
}

TEST(SceneUpdate, PointSpriteObjectsDrawASquarePerPoint) {
  EngineFixture f(640, 480, 64.0f);
  Surface& s = f.AddSurface("points", SURF_SOLID);
  Entity& e = f.AddMesh({{0, 0, 100}, {10, 0, 100}}, {{0, 1, 0}}, s);
  e.polygonSize.value = 0.5f;
  f.Finish();
  f.Update();
  ASSERT_EQ(f.renderer.polygonCount, 2u);  // one per point, none for the box corners
  const ScreenPolygon& sprite = f.Polygon(0);
  EXPECT_EQ(sprite.surface, defaultSpriteSurface);
  // Sprites carry no owner, unlike mesh polygons, which point back to their entity.
  EXPECT_EQ(sprite.owner, nullptr);
  // Half-size 0.5 x 64 x 0.45 = 14.4 around the point, at depth 100.
  EXPECT_NEAR(sprite.vertices[1].x - 320.0f, 240.0f * 14.4f / 100, 1e-4f);
  EXPECT_NEAR(sprite.vertices[1].y - 240.0f, -240.0f * 14.4f / 100, 1e-4f);
  EXPECT_FLOAT_EQ(sprite.vertices[2].u[0], 1.0f);
  EXPECT_GE(f.renderer.sortBuffer[0][0].key, SORT_KEY_DRAW_FIRST);  // software: blended keeps the offset
}

// Update makes its own scene current while it runs, keeping the previous one in savedScene to put
// back at the end. The other scene is never configured; only its address matters.
TEST(SceneUpdate, CurrentSceneIsRestoredAfterTheUpdate) {
  EngineFixture f;
  f.Finish();
  Scene other;
  f.renderer.currentScene = &other;
  f.Update();
  EXPECT_EQ(f.scene.savedScene, &other);
  EXPECT_EQ(f.renderer.currentScene, &other);
}
}  // namespace
