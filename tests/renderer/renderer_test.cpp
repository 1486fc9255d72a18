// The Renderer's capacities, pools, queue protocol, sort keys and frame bracket.

#include "engine/renderer.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <limits>
#include <vector>

#include "content/scene.h"
#include "engine/frame_target.h"
#include "engine/raster_target.h"

namespace {

Scene& Totals(Scene& scene, uint32_t polygons, uint32_t corners, uint32_t entityCorners,
              uint16_t entityPoints) {
  scene.polygonTotal = polygons;
  scene.cornerTotal = corners;
  scene.maxEntityCornersInScene = entityCorners;
  scene.maxEntityPointsInScene = entityPoints;
  return scene;
}

TEST(RendererCapacityTest, ReserveKeepsTheLargerTotalsOrAddsThem) {
  Scene a, b;
  Totals(a, 3000, 9000, 400, 120);
  Totals(b, 5000, 7000, 600, 100);
  Renderer larger;
  larger.Reserve(a, false);
  larger.Reserve(b, false);
  EXPECT_EQ(larger.maxPolygons, 5000u);
  EXPECT_EQ(larger.maxCorners, 9000u);
  EXPECT_EQ(larger.maxEntityCorners, 600u);
  EXPECT_EQ(larger.maxEntityPoints, 120u);
  Renderer sum;
  sum.Reserve(a, true);
  sum.Reserve(b, true);
  EXPECT_EQ(sum.maxPolygons, 8000u);
  EXPECT_EQ(sum.maxCorners, 16000u);
  EXPECT_EQ(sum.maxEntityCorners, 1000u);
  EXPECT_EQ(sum.maxEntityPoints, 220u);
}

TEST(RendererCapacityTest, PoolsHoldAThirdOfTheCapacitiesPlusTheirMargins) {
  Scene a, b;
  Renderer renderer;
  renderer.Reserve(Totals(a, 3001, 9002, 400, 120), false);
  renderer.Reserve(Totals(b, 5000, 7000, 600, 100), false);
  ASSERT_TRUE(renderer.AllocateBuffers(POOL_DIVISOR));
  EXPECT_EQ(renderer.polygonCapacity, 5000u / 3 + 1024);
  EXPECT_EQ(renderer.vertexCapacity, 9002u / 3 + 16384);
  EXPECT_EQ(renderer.pointBufferLength, (12u * 120 + 16384) / 4);
  EXPECT_EQ(renderer.faceNormalBufferLength, 3u * (5000 + 1024));
  EXPECT_EQ(renderer.cornerNormalBufferLength, (12u * 600 + 16384) / 4);
  for (int i = 0; i < 2; ++i) {
    ASSERT_NE(renderer.sortBuffer[i], nullptr);
    ASSERT_NE(renderer.pointBuffer[i], nullptr);
    EXPECT_EQ(renderer.pointBuffer[i][renderer.pointBufferLength - 1], 0.0f);  // zero-filled
    EXPECT_EQ(renderer.cornerNormalBuffer[i][renderer.cornerNormalBufferLength - 1], 0.0f);
    EXPECT_EQ(renderer.faceNormalBuffer[i][renderer.faceNormalBufferLength - 1], 0.0f);
  }
  EXPECT_EQ(renderer.polygonCursor, renderer.polygonPool);
  EXPECT_EQ(renderer.vertexCursor, renderer.vertexPool);
  renderer.FreeBuffers();
  EXPECT_EQ(renderer.polygonPool, nullptr);
  EXPECT_EQ(renderer.vertexPool, nullptr);
  EXPECT_EQ(renderer.sortBuffer[0], nullptr);
  EXPECT_EQ(renderer.cornerNormalBuffer[1], nullptr);
  EXPECT_FALSE(renderer.HasRoomFor(3));
  renderer.FreeBuffers();  // releasing nothing is harmless
}

class QueueTest : public ::testing::Test {
 protected:
  QueueTest() {
    scene.keyScale = 256.0f;
    renderer.currentScene = &scene;
    renderer.maxPolygons = 30;
    renderer.maxCorners = 30;
    EXPECT_TRUE(renderer.AllocateBuffers(POOL_DIVISOR));
  }

  // A producer's staging, commit and queueing of an n-gon, as the protocol asks.
  bool Produce(float depth, bool blended, uint32_t n = 4) {
    if (!renderer.HasRoomFor(n)) return false;
    ScreenPolygon& polygon = *renderer.polygonCursor;
    polygon = ScreenPolygon{n, nullptr, nullptr, 0.0f, renderer.vertexCursor, 0};
    renderer.CommitStaged(n);
    return renderer.QueuePolygon(depth, blended);
  }

  Scene scene;
  Renderer renderer;
};

TEST_F(QueueTest, ARejectedPolygonLeavesTheQueueAsItWas) {
  ASSERT_TRUE(Produce(10.0f, false));
  const ScreenPolygon* polygonCursor = renderer.polygonCursor;
  const ScreenVertex* vertexCursor = renderer.vertexCursor;
  const SortEntry* sortCursor = renderer.sortCursor[0];
  // Staged, then refused by the clipper: ClipAndProject commits nothing for a polygon behind the eye.
  scene.nearClip = 1.0f;
  RasterTarget target;
  target.SetRenderSize(640, 480, 32);
  renderer.rasterTarget = &target;
  ScreenPolygon& staged = *renderer.polygonCursor;
  Surface surface;
  staged = ScreenPolygon{3, nullptr, &surface, 0.0f, renderer.vertexCursor, 0};
  for (int i = 0; i < 3; ++i) renderer.vertexCursor[i] = ScreenVertex{float(i), 0.0f, -5.0f, 0, 0, {}, {}};
  EXPECT_FALSE(renderer.ClipAndProject());
  EXPECT_EQ(renderer.polygonCount, 1u);
  EXPECT_EQ(renderer.polygonCursor, polygonCursor);
  EXPECT_EQ(renderer.vertexCursor, vertexCursor);
  EXPECT_EQ(renderer.sortCursor[0], sortCursor);
  EXPECT_EQ(renderer.maxDepth, 10.0f);
}

TEST_F(QueueTest, AnEmptyFrameEndsWithNothingQueuedAndDepthZero) {
  ASSERT_TRUE(Produce(40.0f, false));
  renderer.ResetQueue();
  renderer.BeginFrame(true);
  renderer.DrawFrame();
  EXPECT_EQ(renderer.polygonCount, 0u);
  EXPECT_EQ(renderer.maxDepth, 0.0f);
  EXPECT_EQ(1.0f / (renderer.maxDepth + 1.0f), 1.0f);
}

// keyScale 256: an opaque polygon at depth 10 gets 10 x 256 + 0x40000000 in both modes; a blended one
// at depth 1000 keeps 1000 x 256 in hardware mode, so the opaque one sorts above it and is drawn first.
TEST_F(QueueTest, KeysOffsetEverythingButBlendedPolygonsInHardwareMode) {
  struct Case {
    int32_t mode;
    uint32_t opaqueKey, blendedKey;
  };
  const Case cases[] = {
      {RENDER_HARDWARE, 10 * 256 + SORT_KEY_DRAW_FIRST, 1000 * 256},
      {RENDER_SOFTWARE, 10 * 256 + SORT_KEY_DRAW_FIRST, 1000 * 256 + SORT_KEY_DRAW_FIRST},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    renderer.mode = c.mode;
    renderer.ResetQueue();
    ASSERT_TRUE(Produce(10.0f, false));
    ASSERT_TRUE(Produce(1000.0f, true));
    EXPECT_EQ(renderer.sortBuffer[0][0].key, c.opaqueKey);
    EXPECT_EQ(renderer.sortBuffer[0][1].key, c.blendedKey);
    EXPECT_EQ(renderer.sortBuffer[0][1].polygon, 1u);
    EXPECT_EQ(renderer.sortBuffer[0][1].scene, &scene);
    EXPECT_EQ(renderer.maxDepth, 1000.0f);
    // Drawn from the largest key down: the first polygon drawn is the opaque one in hardware mode,
    // the farther one in software mode.
    renderer.SortQueue();
    EXPECT_EQ(renderer.sortBuffer[0][1].polygon, c.mode == RENDER_HARDWARE ? 0u : 1u);
  }
}

TEST_F(QueueTest, MaxDepthIsTheDepthOfTheTruncatedKey) {
  struct Case {
    float depth;
    uint32_t key;
    float maxDepth;
  };
  const Case cases[] = {
      {10.3f, 2636, 2636.0f / 256.0f},  // 10.3 x 256 = 2636.8
      {0.001f, 0, 0.0f},
      {-4.0f, 0, 0.0f},                    // behind the eye: the nearest key
      {1e9f, SORT_KEY_LIMIT, 4194304.0f},  // beyond the key range: the farthest
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    renderer.ResetQueue();
    renderer.maxDepth = 0.0f;
    ASSERT_TRUE(Produce(c.depth, true));
    EXPECT_EQ(renderer.sortBuffer[0][0].key, c.key + SORT_KEY_DRAW_FIRST);
    EXPECT_FLOAT_EQ(renderer.maxDepth, c.maxDepth);
  }
}

// Pools of 30 / 3 + 1024 polygons and 30 / 3 + 16384 vertices: a frame that would need more drops the
// polygons that do not fit, and never writes past the pools.
TEST_F(QueueTest, PolygonsBeyondThePoolsAreDropped) {
  uint32_t queued = 0;
  for (int i = 0; i < 1100; ++i) queued += Produce(5.0f, false, 3);
  EXPECT_EQ(queued, 1034u);
  EXPECT_EQ(renderer.polygonCount, 1034u);
  EXPECT_EQ(renderer.polygonCursor, renderer.polygonPool + renderer.polygonCapacity);

  renderer.ResetQueue();
  // 16394 vertices: room for one polygon of n while n + 5 still fit.
  const uint32_t big = 8000;
  EXPECT_TRUE(Produce(5.0f, false, big));
  EXPECT_TRUE(Produce(5.0f, false, big));
  EXPECT_FALSE(renderer.HasRoomFor(16394 - 2 * big - 5 + 1));
  EXPECT_TRUE(renderer.HasRoomFor(16394 - 2 * big - 5));
  EXPECT_FALSE(Produce(5.0f, false, 390));
  EXPECT_EQ(renderer.polygonCount, 2u);
}

TEST_F(QueueTest, AFullSortBufferRefusesTheEntryAndTakesThePolygonBack) {
  renderer.polygonCapacity = 1;  // as if the sort buffer were smaller than the pool
  ASSERT_TRUE(Produce(5.0f, false));
  ScreenPolygon& extra = *renderer.polygonCursor;
  extra = ScreenPolygon{3, nullptr, nullptr, 0.0f, renderer.vertexCursor, 0};
  const ScreenVertex* vertexCursor = renderer.vertexCursor;
  renderer.CommitStaged(3);
  EXPECT_FALSE(renderer.QueuePolygon(6.0f, false));
  EXPECT_EQ(renderer.polygonCount, 1u);
  EXPECT_EQ(renderer.polygonCursor, &extra);
  EXPECT_EQ(renderer.vertexCursor, vertexCursor);
  EXPECT_EQ(renderer.maxDepth, 5.0f);
}

struct RecordingTarget final : FrameTarget {
  void BeginFrame(bool clear, uint32_t colour, RasterTarget& target) override {
    begun.push_back({clear, colour});
    target.pixels = &pixel;
    roundingAtBegin = std::fegetround();
  }
  void Present() override { ++presented; }
  std::vector<std::pair<bool, uint32_t>> begun;
  int presented = 0;
  int roundingAtBegin = -1;
  uint32_t pixel = 0;
};

TEST(FrameBracketTest, BeginFrameSetsTheModeAndClearsThroughTheTarget) {
  const int rounding = std::fegetround();
  Renderer renderer;
  RasterTarget target;
  RecordingTarget frame;
  renderer.rasterTarget = &target;
  renderer.frameTarget = &frame;
  renderer.clearColour = 0x102030;
  renderer.maxDepth = 7.0f;
  renderer.EnterFrameFloatingPointMode();
  std::fesetround(FE_TONEAREST);
  renderer.BeginFrame(true);
  EXPECT_EQ(std::fegetround(), FE_UPWARD);
  EXPECT_EQ(frame.roundingAtBegin, FE_UPWARD);
  EXPECT_EQ(renderer.maxDepth, 0.0f);
  EXPECT_EQ(frame.begun, (std::vector<std::pair<bool, uint32_t>>{{true, 0x102030}}));
  EXPECT_EQ(target.pixels, &frame.pixel);
  // Exceptions are masked: a division by zero gives infinity instead of a trap.
  volatile float zero = 0.0f;
  EXPECT_EQ(1.0f / zero, std::numeric_limits<float>::infinity());
  renderer.Present();
  EXPECT_EQ(frame.presented, 1);
  renderer.RestoreFloatingPointMode();
  EXPECT_EQ(std::fegetround(), rounding);
}

}  // namespace
