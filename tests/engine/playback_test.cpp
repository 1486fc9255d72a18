// Scene playback: the clock in real-time and fixed-step mode with its wrap and restart, the viewport
// and projection, the fog and depth switches, and attaching a track.

#include <gtest/gtest.h>

#include "images/hardware_services.h"
#include "tests/engine/engine_fixture.h"

namespace {
// Tests set scene fields and the tick of a hand-driven clock, call one playback method or a few in
// a row, and read the outcome straight from the public fields; no frame is updated or drawn. Frame
// rate and speed are set before ResetClock, and each advance then turns the ticks since into
// frames. The hardware fog and release tests build their own fixture, the first because it runs
// once per device case, the second because two scenes must share one renderer.
struct Playback : testing::Test {
  EngineFixture f;
  Scene& scene = f.scene;
  void SetUp() override { f.Finish(); }
};

TEST_F(Playback, RealTimeClockWrapsAndRestartsInTheSameAdvance) {
  scene.framesPerSecond = 30;
  scene.frameStep = 2.0f;
  scene.firstFrame = 12.0f;
  scene.lastFrame = 300.0f;
  scene.backdropColour[0] = 0x30, scene.backdropColour[1] = 0x20, scene.backdropColour[2] = 0x10;
  f.clock.now = 1000;
  scene.ResetClock(false, 1000);
  // The first colour element goes to the low byte and the third to the high one: 0x30, 0x20, 0x10
  // pack into 0x102030.
  EXPECT_EQ(f.renderer.clearColour, 0x102030u);
  EXPECT_EQ(scene.currentFrame, 12.0f);
  f.clock.now = 1100;
  scene.AdvanceClock(true);
  EXPECT_FLOAT_EQ(scene.frameDelta, 6.0f);  // 100 ms at 30 frames/s, twice the speed
  EXPECT_FLOAT_EQ(scene.currentFrame, 18.0f);
  // Wiped so that the last check proves the restart itself sets the clear colour again.
  f.renderer.clearColour = 0;
  // 288 frames to go from 12 to 300 at 60 frames/s of scene time: 4.8 s after the reset.
  f.clock.now = 1000 + 4800;
  scene.AdvanceClock(true);
  // Landing exactly on lastFrame already wraps: 4800 ms x 30 / 1000 x 2 = 288, and 12 + 288 = 300.
  EXPECT_EQ(scene.loopCount, 1);
  EXPECT_FALSE(scene.wrapped);  // restarted at once
  EXPECT_EQ(scene.currentFrame, 12.0f);
  EXPECT_EQ(scene.frameDelta, 0.0f);
  EXPECT_EQ(scene.startTick, 5800.0f);
  EXPECT_EQ(f.renderer.clearColour, 0x102030u);
}

TEST_F(Playback, WrapWithoutLoopStaysWrappedAtFrameZero) {
  scene.lastFrame = 10.0f;
  scene.ResetClock(true, 0);
  f.clock.now = 1000;  // 25 frames
  scene.AdvanceClock(false);
  EXPECT_TRUE(scene.wrapped);
  // The 15 frames beyond the end are dropped, not carried into a next loop.
  EXPECT_EQ(scene.currentFrame, 0.0f);
  EXPECT_EQ(scene.startTick, 1000.0f);
}

TEST_F(Playback, FixedStepAddsOneFrameAndOneTrackStep) {
  f.renderer.realTimeClock = false;
  scene.frameStep = 3.0f;
  scene.ResetClock(true, 0);
  f.clock.now = 123456;  // ticks do not matter
  // Set after the reset, so that the reset cannot overwrite it.
  scene.trackTime = 5.0f;
  scene.AdvanceClock(true);
  EXPECT_EQ(scene.currentFrame, 1.0f);
  EXPECT_EQ(scene.frameDelta, 1.0f);
  EXPECT_EQ(scene.trackTime, 6.0f);
}

TEST_F(Playback, TrackTimeIgnoresTheSpeedFactor) {
  scene.framesPerSecond = 25;
  scene.frameStep = 4.0f;
  scene.ResetClock(true, 0);
  scene.trackTime = 0.0f;
  f.clock.now = 200;  // 5 frames at 25 frames/s
  scene.AdvanceClock(true);
  // Both times grow from the same 5 elapsed frames, but only currentFrame is multiplied by
  // frameStep: 5 x 4 = 20.
  EXPECT_FLOAT_EQ(scene.trackTime, 5.0f);
  EXPECT_FLOAT_EQ(scene.currentFrame, 20.0f);
}

TEST_F(Playback, FrameRateZeroNeverAdvances) {
  scene.framesPerSecond = 0;
  scene.ResetClock(true, 0);
  f.clock.now = 60000;
  scene.AdvanceClock(true);
  EXPECT_EQ(scene.currentFrame, 0.0f);
  EXPECT_EQ(scene.frameDelta, 0.0f);
}

// An inactive scene still advances and wraps, but the reset is refused. That is why wrapped stays
// true here although looping was asked for, whereas an active scene clears it in the same advance.
TEST_F(Playback, InactiveSceneIgnoresResetAndRestart) {
  scene.currentFrame = 7.0f;
  scene.active = false;
  scene.ResetClock(true, 0);
  EXPECT_EQ(scene.currentFrame, 7.0f);
  scene.lastFrame = 8.0f;
  f.clock.now = 1000;
  scene.AdvanceClock(true);
  EXPECT_TRUE(scene.wrapped);
  EXPECT_EQ(scene.currentFrame, 0.0f);
}

TEST_F(Playback, ActivateCentresACustomSize) {
  scene.sceneWidth = 320, scene.sceneHeight = 200;
  scene.Activate();
  EXPECT_EQ(f.renderer.currentScene, &scene);
  EXPECT_EQ(scene.clipLeft, 160);
  EXPECT_EQ(scene.clipTop, 140);
  EXPECT_EQ(scene.clipRight, 480);
  EXPECT_EQ(scene.clipBottom, 340);
  EXPECT_EQ(scene.clipCentreX, 320);
  EXPECT_EQ(scene.clipCentreY, 240);
  // Half the viewport height, 200 / 2, on both axes, so the width does not stretch the picture.
  EXPECT_EQ(scene.projectionScaleX, 100.0f);
  EXPECT_EQ(scene.projectionScaleY, 100.0f);
}

TEST_F(Playback, ViewportRectClipsWithoutChangingTheProjection) {
  scene.zoom.value = 2.0f;
  scene.SetViewport(0, 0, 640, 480);
  EXPECT_EQ(scene.inverseZoom, 0.5f);
  scene.SetViewportRect(0, 60, 640, 420);
  EXPECT_EQ(scene.clipTop, 60);
  EXPECT_EQ(scene.clipBottom, 420);
  EXPECT_EQ(scene.clipHeight, 360);
  // Still 480 / 2 from SetViewport; the narrower rectangle, 360 high, would have given 180.
  EXPECT_EQ(scene.projectionScaleX, 240.0f);
  EXPECT_EQ(scene.projectionScaleY, 240.0f);
  EXPECT_EQ(scene.inverseZoom, 0.5f);
}

TEST_F(Playback, ViewportBeyondTheLayoutIsCutButCentredAsPassed) {
  scene.SetViewport(100, 0, 700, 480);
  EXPECT_EQ(scene.clipRight, 640);
  EXPECT_EQ(scene.clipWidth, 540);
  // The midpoint of the edges as passed, (100 + 700) / 2; the cut edge would give 370.
  EXPECT_EQ(scene.clipCentreX, 400);
}

TEST_F(Playback, ZeroZoomGivesUnitProjection) {
  scene.zoom.value = 0.0f;
  scene.SetViewport(0, 0, 640, 480);
  // Zero has no reciprocal, so 1 stands in for it, and both scales become 1 as well instead of
  // 240.
  EXPECT_EQ(scene.inverseZoom, 1.0f);
  EXPECT_EQ(scene.projectionScaleX, 1.0f);
  EXPECT_EQ(scene.projectionScaleY, 1.0f);
}

TEST_F(Playback, DepthBufferIsAllocatedOnceInSoftware) {
  scene.wantsFog = 1;
  scene.wantsZBuffer = 1;
  scene.PrepareDepthAndFog();
  EXPECT_TRUE(f.renderer.fogEnabled);
  EXPECT_TRUE(f.renderer.zBufferInUse);
  int32_t* first = f.target.depthBuffer;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first[0], FOG_DEPTH_FAR);
  // A marker: finding it after the second call shows that the buffer was neither allocated again
  // nor cleared.
  first[0] = 5;
  scene.PrepareDepthAndFog();
  EXPECT_EQ(f.target.depthBuffer, first);
  EXPECT_EQ(first[0], 5);
  f.target.FreeDepthBuffer();
}

// switchOnFog is a plain function pointer and cannot capture, so the colour it receives is passed
// out through this global. Each case zeroes it first, or an earlier case's colour would remain.
uint32_t switchedFogColour = 0;

struct HardwareFogCase {
  bool (*switchOnFog)(void* display, uint32_t fogColour);  // none: no hardware services
  bool fogOn;
};

class HardwareFog : public testing::TestWithParam<HardwareFogCase> {};

TEST_P(HardwareFog, FollowsTheDeviceAndAllocatesNoDepthBuffer) {
  EngineFixture f;
  f.Finish();
  f.renderer.mode = RENDER_HARDWARE;
  f.scene.wantsFog = 1;
  f.scene.wantsZBuffer = 1;
  f.scene.fogColour = 0x405060;
  switchedFogColour = 0;
  HardwareServices services;
  services.switchOnFog = GetParam().switchOnFog;
  // With no function the renderer gets no services at all, which is the case without a device.
  if (services.switchOnFog) f.renderer.hardware = &services;
  f.scene.PrepareDepthAndFog();
  EXPECT_EQ(f.renderer.fogEnabled, GetParam().fogOn);
  EXPECT_EQ(switchedFogColour, GetParam().fogOn ? 0x405060u : 0u);
  EXPECT_TRUE(f.renderer.zBufferInUse);
  EXPECT_EQ(f.target.depthBuffer, nullptr);
}

bool SwitchedOn(void*, uint32_t colour) {
  switchedFogColour = colour;
  return true;
}
bool CannotFog(void*, uint32_t) {
  return false;
}

INSTANTIATE_TEST_SUITE_P(Devices, HardwareFog,
                         testing::Values(HardwareFogCase{nullptr, false}, HardwareFogCase{SwitchedOn, true},
                                         HardwareFogCase{CannotFog, false}));

TEST_F(Playback, MissingTrackLeavesTheSceneWithout) {
  EXPECT_FALSE(scene.LoadOrderTrack("no such track.moa"));
  EXPECT_FALSE(scene.hasOrderTrack);
  EXPECT_EQ(scene.orderTrack, nullptr);
}
}  // namespace

namespace {
// A cached image referenced by `scenes`, as LoadTextureStage leaves it.
TexMap* CacheImage(Renderer& renderer, std::initializer_list<Scene*> scenes) {
  TexMap* map = new TexMap();
  map->texels = new uint32_t[4]();
  renderer.textureList.head = new TextureNode{map, renderer.textureList.head};
  // The way back from an image to its cache node, whose map pointer has to be nulled when the
  // image is destroyed.
  map->cacheLink = renderer.textureList.head;
  for (Scene* scene : scenes) {
    scene->sceneTextures = new TextureNode{map, scene->sceneTextures};
    // Counts scenes only: the cache's own node adds nothing, so an image made for no scene stays
    // at 0.
    ++map->refCount;
  }
  return map;
}

// Images are put at the head of the cache list, so from newest to oldest it holds the unreferenced
// image, the first scene's own and the shared one. Releasing the first scene takes the shared
// count from 2 to 1 and the middle one from 1 to 0, which destroys that image. The unreferenced
// image survives because no release brought it down to 0.
TEST(SceneRelease, DropsTextureReferencesAndTheLastOneDestroysTheImage) {
  EngineFixture f;
  Scene second;
  second.Configure(f.renderer, 1.0f, 128.0f);
  TexMap* shared = CacheImage(f.renderer, {&f.scene, &second});
  CacheImage(f.renderer, {&f.scene});
  CacheImage(f.renderer, {});  // held by the cache alone until the group ends
  f.scene.Release();
  EXPECT_FALSE(f.scene.active);
  EXPECT_EQ(f.scene.sceneTextures, nullptr);
  EXPECT_EQ(shared->refCount, 1u);
  const TextureNode* newest = f.renderer.textureList.head;
  EXPECT_NE(newest->map, nullptr);
  EXPECT_EQ(newest->next->map, nullptr);  // the image only the first scene used is gone, its node stays
  EXPECT_EQ(newest->next->next->map, shared);
  second.Release();
  // Only the node may be looked at now: the shared pointer refers to a destroyed image.
  EXPECT_EQ(newest->next->next->map, nullptr);
  f.renderer.ReleaseTextureList();
  EXPECT_EQ(f.renderer.textureList.head, nullptr);
}
}  // namespace
