// Lens flares, spark emitters with their glow, and the backdrop.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "content/texture_stage.h"
#include "tests/engine/engine_fixture.h"

namespace {
// With worldScale 2 the flare reaches 6 units from the light, which at depth 30 is 240 x 6 / 30 =
// 48 in the layout, so the corners are (320, 192), (368, 240), (320, 288) and (272, 240). The
// motion's z of 30 is used as it stands: worldScale enlarges the flare, not its distance.
TEST(LensFlare, AtAngleZeroStandsOnACorner) {
  EngineFixture f(640, 480, 2.0f);
  Entity& light = f.AddLight(LIGHT_POINT, {10, 20, 30}, 1.0f);
  light.lensFlare = 1;
  light.flareIntensity.value = 2.0f;  // s = 2 x 2 x 1.5 = 6
  EngineFixture::SetMotion(light, {0, 0, 30});
  f.Finish();
  f.Update();
  ASSERT_EQ(f.renderer.polygonCount, 1u);
  const ScreenPolygon& flare = f.Polygon(0);
  EXPECT_EQ(flare.surface, defaultFlareSurface);
  // 10, 20, 30 in hex are 0A, 14, 1E with red in the high byte. The flare intensity of 2 changes
  // the size and leaves the colour alone.
  EXPECT_EQ(flare.flatColour, 0x0A141Eu);
  EXPECT_EQ(flare.owner, nullptr);
  // Corners (L.x, L.y - s), (L.x + s, L.y), (L.x, L.y + s), (L.x - s, L.y) at depth 30.
  const float s = 240.0f * 6 / 30;
  EXPECT_FLOAT_EQ(flare.vertices[0].x, 320);
  EXPECT_FLOAT_EQ(flare.vertices[0].y, 240 - s);
  EXPECT_FLOAT_EQ(flare.vertices[1].x, 320 + s);
  EXPECT_FLOAT_EQ(flare.vertices[1].y, 240);
  EXPECT_FLOAT_EQ(flare.vertices[2].x, 320);
  EXPECT_FLOAT_EQ(flare.vertices[2].y, 240 + s);
  EXPECT_FLOAT_EQ(flare.vertices[3].x, 320 - s);
  EXPECT_FLOAT_EQ(flare.vertices[3].y, 240);
  EXPECT_FLOAT_EQ(flare.vertices[1].u[0], 1);
  EXPECT_FLOAT_EQ(flare.vertices[1].v[0], 0);
}

TEST(LensFlare, LightBehindTheCameraHasNone) {
  EngineFixture f;
  Entity& light = f.AddLight(LIGHT_POINT, {255, 255, 255}, 1.0f);
  light.lensFlare = 1;
  light.flareIntensity.value = 1.0f;
  // Dividing by a depth of -5 would still give a point in the middle of the window, so the sign of
  // the depth has to keep the flare out of the queue.
  EngineFixture::SetMotion(light, {0, 0, -5});
  f.Finish();
  f.Update();
  EXPECT_EQ(f.renderer.polygonCount, 0u);
}

// An emitter at depth 50, built as a one-point mesh without polygons, so whatever reaches the
// queue is a spark or the glow.
struct Sparks : testing::Test {
  EngineFixture f{640, 480, 10.0f};
  Entity* emitter = nullptr;

  void SetUp() override {
    std::srand(1);
    Surface& s = f.AddSurface("spark object", SURF_SOLID);
    emitter = &f.AddMesh({{0, 0, 0}}, {}, s);
    emitter->kind = ENTITY_SPARKS;
    emitter->sparks = new SparkEmitter();
    emitter->sparks->particleCount = 2;
    emitter->sparks->particles = new SparkParticle[2]();
    EngineFixture::SetMotion(*emitter, {0, 0, 50});
    f.Finish();
    // Delays count down by this step: 0.5 becomes -0.5 after one update.
    f.scene.frameDelta = 1.0f;
  }
  SparkParticle& Particle(int i) { return emitter->sparks->particles[i]; }
};

// Particle 1 starts at 5 and still has 2 left after the three updates, so it adds no polygon.
TEST_F(Sparks, ParticleWaitsForItsDelayThenIsEmittedAndDrawnAFrameLater) {
  Particle(0).delay = 0.5f;  // waits this frame, is emitted the next
  Particle(1).delay = 5.0f;
  f.Update();
  ASSERT_EQ(f.renderer.polygonCount, 1u);  // only the glow
  EXPECT_FLOAT_EQ(Particle(0).delay, -0.5f);
  EXPECT_EQ(Particle(0).life, 0.0f);
  // The queue keeps its polygons between updates; without the reset the next count would include
  // the first frame's glow.
  f.renderer.ResetQueue();
  f.Update();
  EXPECT_EQ(f.renderer.polygonCount, 1u);  // emitted now, drawn from the next frame on
  EXPECT_FLOAT_EQ(Particle(0).position[2], 50.0f);
  EXPECT_FLOAT_EQ(Particle(0).velocity[1], 1.0f * 10 / 75);
  EXPECT_GT(Particle(0).life, 57.0f);
  EXPECT_LT(Particle(0).life, 63.0f);
  f.renderer.ResetQueue();
  f.Update();
  ASSERT_EQ(f.renderer.polygonCount, 2u);
  const ScreenPolygon& spark = f.Polygon(0);
  EXPECT_EQ(spark.surface, defaultSparkSurface);
  // A spark shows a quarter of its image. Which quarter may vary, so only the half-image step from
  // corner 0 to corner 2 is fixed.
  const float u0 = spark.vertices[0].u[0], v0 = spark.vertices[0].v[0];
  EXPECT_TRUE(u0 == 0.0f || u0 == 0.5f);
  EXPECT_FLOAT_EQ(spark.vertices[2].u[0], u0 + 0.5f);
  EXPECT_FLOAT_EQ(spark.vertices[2].v[0], v0 + 0.5f);
}

TEST_F(Sparks, GlowIsWhiteWithTheFlareImageAroundTheEmitter) {
  // One update only brings the delays to 99, which leaves the glow alone in the queue.
  Particle(0).delay = Particle(1).delay = 100.0f;
  emitter->dissolve.value = 0.25f;
  f.Update();
  ASSERT_EQ(f.renderer.polygonCount, 1u);
  const ScreenPolygon& glow = f.Polygon(0);
  EXPECT_EQ(glow.surface, defaultFlareSurface);
  EXPECT_EQ(glow.flatColour, 0xFFFFFFu);
  EXPECT_EQ(glow.transparency, 0.25f);
  // Half-size 0.2 x scale 1 x worldScale 10 = 2 at depth 50.
  EXPECT_FLOAT_EQ(glow.vertices[0].x, 320 - 240.0f * 2 / 50);
  EXPECT_FLOAT_EQ(glow.vertices[2].y, 240 + 240.0f * 2 / 50);
}

// The square at depth 40 is the farthest thing, so the backdrop goes to 41: key 41 x 256 = 10496
// against 10240, both with the draw-first offset. A scene 320 wide is centred in the 640 layout,
// from (640 - 320) / 2 = 160 to 480.
TEST(Backdrop, LiesOneDepthUnitBehindEverythingAndCoversTheWindow) {
  EngineFixture f;
  Surface& s = f.AddSurface("solid", SURF_SOLID);
  f.AddMesh(FacingSquare(0, 0, 40, 1), {{0, 1, 2, 3}}, s);
  f.scene.hasBackdropImage = 1;
  f.scene.backdropSurface = &f.AddSurface("BGsurf", SURF_TEX0);
  f.scene.sceneWidth = 320;
  f.Finish();
  f.Update();
  // Both are cleared before the ASSERT below, because a failing ASSERT returns at once and the
  // fixture's destructor would then release the scene with them still set.
  f.scene.hasBackdropImage = 0;  // the surface is one of the scene's list here, and freed with it
  f.scene.backdropSurface = nullptr;
  ASSERT_EQ(f.renderer.polygonCount, 2u);
  const ScreenPolygon& backdrop = f.Polygon(1);
  EXPECT_EQ(backdrop.vertices[0].x, 160);
  EXPECT_EQ(backdrop.vertices[0].y, 0);
  EXPECT_EQ(backdrop.vertices[2].x, 480);
  EXPECT_EQ(backdrop.vertices[2].y, 480);
  EXPECT_EQ(backdrop.vertices[0].z, 41.0f);
  EXPECT_EQ(f.renderer.sortBuffer[0][1].key, 41u * 256 + SORT_KEY_DRAW_FIRST);
  EXPECT_GT(f.renderer.sortBuffer[0][1].key, f.renderer.sortBuffer[0][0].key);
}
}  // namespace
