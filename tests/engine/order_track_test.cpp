// Draw-order tracks: which record a frame reads, the object and polygon tests, restarts, records that
// run out, and tracks cut short.

#include "engine/order_track.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/order_track_format.h"
#include "tests/engine/engine_fixture.h"

namespace {
// Three objects of 2, 3 and 2 facing triangles: numbers 0-1, 2-4, 5-6. A point-sprite object sits
// between the first two and takes no numbers.
struct Tracked : testing::Test {
  EngineFixture f;
  Entity* objects[3] = {};
  Entity* sprites = nullptr;

  void SetUp() override {
    f.renderer.realTimeClock = false;
    Surface& s = f.AddSurface("solid", SURF_SOLID);
    const uint16_t counts[3] = {2, 3, 2};
    for (int i = 0; i < 3; ++i) {
      std::vector<Vec3> points;
      std::vector<std::vector<uint16_t>> polygons;
      for (uint16_t p = 0; p < counts[i]; ++p) {
        const float z = 10.0f + 10 * i + p;
        points.push_back({-1, -1, z}), points.push_back({1, -1, z}), points.push_back({0, 1, z});
        polygons.push_back({uint16_t(3 * p), uint16_t(3 * p + 1), uint16_t(3 * p + 2)});
      }
      objects[i] = &f.AddMesh(points, polygons, s);
      if (i == 0) {
        sprites = &f.AddMesh({{0, 0, 50}}, {{0, 0, 0}}, s);
        sprites->polygonSize.value = 0.5f;
      }
    }
    f.Finish();
  }

  void Attach(const std::vector<uint8_t>& bytes) {
    f.scene.orderTrack = new uint8_t[bytes.size()];
    std::memcpy(f.scene.orderTrack, bytes.data(), bytes.size());
    f.scene.orderTrackSize = static_cast<uint32_t>(bytes.size());
    f.scene.hasOrderTrack = true;
    f.scene.ResetClock(true, 0);
  }

  // Advances the fixed-step clock once, updates, and returns the mesh polygons drawn, as
  // (object index, polygon depth).
  std::vector<std::pair<int, float>> Frame() {
    f.renderer.ResetQueue();
    f.scene.AdvanceClock(true);
    f.Update();
    std::vector<std::pair<int, float>> drawn;
    for (uint32_t i = 0; i < f.renderer.polygonCount; ++i) {
      const ScreenPolygon& p = f.Polygon(i);
      for (int k = 0; k < 3; ++k)
        if (p.owner == objects[k]) drawn.push_back({k, p.vertices[0].z});
    }
    return drawn;
  }
  uint32_t SpritesDrawn() const {
    uint32_t count = 0;
    for (uint32_t i = 0; i < f.renderer.polygonCount; ++i) count += f.Polygon(i).owner == nullptr;
    return count;
  }
};

using Drawn = std::vector<std::pair<int, float>>;

TEST_F(Tracked, WindowsOf40FramesAfterAResetOf41) {
  Attach(EncodeOrderTrack({{0, 3}, {6}}));
  // Track time starts at -1: frames 1..40 of the clock (track time 0..39) read the first record, and so
  // did the reset frame before them.
  for (int frame = 1; frame <= 40; ++frame) ASSERT_EQ(Frame(), (Drawn{{0, 10}, {1, 21}})) << frame;
  EXPECT_EQ(Frame(), (Drawn{{2, 31}}));
  EXPECT_EQ(f.scene.trackRecordCount, 1);
}

TEST_F(Tracked, RecordsThatRunOutKeepTheLast) {
  Attach(EncodeOrderTrack({{0}, {1, 2}}));
  for (int frame = 1; frame <= 200; ++frame) Frame();
  EXPECT_EQ(Frame(), (Drawn{{0, 11}, {1, 20}}));
}

TEST_F(Tracked, RestartUsesTheFirstRecordAgain) {
  Attach(EncodeOrderTrack({{0}, {1}}));
  f.scene.lastFrame = 60.0f;
  for (int frame = 1; frame <= 59; ++frame) Frame();
  EXPECT_EQ(Frame(), (Drawn{{0, 10}}));  // the advance to frame 60 wrapped and restarted
  EXPECT_EQ(f.scene.loopCount, 1);
  EXPECT_EQ(f.scene.trackTime, -1.0f);
}

TEST_F(Tracked, EmptyRecordStopsAtTheFirstNumberedObject) {
  Attach(EncodeOrderTrack({{}}));
  EXPECT_EQ(Frame(), Drawn{});
  EXPECT_EQ(SpritesDrawn(), 0u);  // the objects after the stop are not processed at all
}

TEST_F(Tracked, UnlistedObjectsAreSkippedAndProcessingStopsAfterTheLastListed) {
  Attach(EncodeOrderTrack({{3}}));
  EXPECT_EQ(Frame(), (Drawn{{1, 21}}));
  // The point sprites between the first two objects were processed (the first object was skipped, not
  // a stop); the third object's numbers were never reached.
  EXPECT_EQ(SpritesDrawn(), 1u);
  EXPECT_EQ(f.scene.trackPolygonCounter, 5u);
}

// The middle object (17 points with its box) outgrows work arrays sized for 14: it is not drawn, but its
// numbers 2-4 are counted off, so that the third object's first polygon is still number 5.
TEST_F(Tracked, AnObjectTooLargeToDrawStillTakesItsNumbers) {
  f.renderer.pointBufferLength = 3 * objects[0]->pointCount;
  Attach(EncodeOrderTrack({{0, 3, 5}}));
  EXPECT_EQ(Frame(), (Drawn{{0, 10}, {2, 30}}));
  EXPECT_EQ(f.scene.trackConsumed, 3u);
}

TEST_F(Tracked, EntryBeyondEveryNumberLeavesTheRestUndrawn) {
  Attach(EncodeOrderTrack({{1, 900}}));
  EXPECT_EQ(Frame(), (Drawn{{0, 11}}));
}

TEST_F(Tracked, ListedPolygonsStillFaceBackFaceRemoval) {
  // Reverse the first object's second triangle: listed, but facing away.
  std::swap(objects[0]->corners[4], objects[0]->corners[5]);
  Attach(EncodeOrderTrack({{0, 1}}));
  EXPECT_EQ(Frame(), (Drawn{{0, 10}}));
}

TEST_F(Tracked, NextRecordsCountIsNeverReadAsAnEntry) {
  // The first record lists 0 only; the second record's count word (3) must not pass polygon 3.
  Attach(EncodeOrderTrack({{0}, {1, 2, 3}}));
  EXPECT_EQ(Frame(), (Drawn{{0, 10}}));
}

TEST_F(Tracked, TrackCutShortIsReadOnlyAsFarAsItGoes) {
  std::vector<uint8_t> bytes = EncodeOrderTrack({{0, 1, 5}});
  bytes.resize(bytes.size() - 2);  // the last entry is missing: the record holds 0 and 1
  Attach(bytes);
  EXPECT_EQ(Frame(), (Drawn{{0, 10}, {0, 11}}));
  for (size_t size : {0, 10, 32, 33}) {
    bytes.resize(size);
    delete[] f.scene.orderTrack;
    Attach(bytes);
    EXPECT_EQ(Frame(), Drawn{}) << size;
  }
}

TEST(OrderTrackFormat, HeaderNamesFormatWindowAndRecordCount) {
  const std::vector<uint8_t> bytes = EncodeOrderTrack({{1, 2}, {}, {7}});
  ASSERT_EQ(bytes.size(), ORDER_TRACK_HEADER_SIZE + 6 + 2 + 4);
  EXPECT_EQ(std::memcmp(bytes.data(), "VMOA", 4), 0);
  EXPECT_EQ(bytes[4], 1);
  EXPECT_EQ(bytes[6], 40);
  EXPECT_EQ(bytes[8], 3);
  EXPECT_EQ(bytes[32], 2);
  EXPECT_EQ(bytes[34], 1);
  EXPECT_EQ(bytes[36], 2);
  EXPECT_EQ(bytes[38], 0);
  EXPECT_EQ(bytes[40], 1);
  EXPECT_EQ(bytes[42], 7);
}
}  // namespace
