// The generated show fits the player's pools: the renderer drops the polygons of a frame that does not
// fit its polygon or vertex pool without a word, so objects would vanish. The whole show is played as the
// player plays it (its groups, their pools sized by the player's divisor, the draw-order tracks) at the
// full frame rate, and every frame's queue must leave a margin in both pools.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "archive/data_archive.h"
#include "content/scene.h"
#include "driver/offline_show.h"
#include "images/mul_table.h"
#include "platform/message_box.h"

namespace {

// A frame may fill at most this share of a pool: a little more content, or another camera, should not
// tip it over.
constexpr double MOST_OF_POOL = 0.9;

struct SegmentUse {
  double polygons = 0, vertices = 0;                       // the highest share of each pool a frame used
  uint32_t frames = 0, polygonFrame = 0, vertexFrame = 0;  // frames counted from the segment's start
  uint32_t polygonCapacity = 0, vertexCapacity = 0;
};

// Samples the queue when it is complete, just before it is drawn (drawing empties it).
class PoolWatch : public ShowObserver {
 public:
  void SegmentStarting(int32_t segment, const Scene& scene) override {
    segment_ = segment;
    renderer_ = static_cast<const Renderer*>(scene.renderer);
  }
  void FrameStageStarting(FrameStage stage) override {
    if (stage != FRAME_START || !renderer_) return;
    const Renderer& r = *renderer_;
    SegmentUse& use = segments[segment_];
    const double polygons = static_cast<double>(r.polygonCount) / r.polygonCapacity;
    const double vertices = static_cast<double>(r.vertexCursor - r.vertexPool) / r.vertexCapacity;
    if (polygons > use.polygons) use.polygons = polygons, use.polygonFrame = use.frames;
    if (vertices > use.vertices) use.vertices = vertices, use.vertexFrame = use.frames;
    use.polygonCapacity = r.polygonCapacity;
    use.vertexCapacity = r.vertexCapacity;
    ++use.frames;
  }
  SegmentUse segments[SHOW_SEGMENT_COUNT + 1];

 private:
  int32_t segment_ = 0;
  const Renderer* renderer_ = nullptr;
};

TEST(ShowPools, EveryFrameOfTheShowLeavesRoomInThePools) {
  const std::filesystem::path sample = std::filesystem::path(std::getenv("VRN_BINARY_DIR")) / "lumavo.klx";
  ASSERT_TRUE(dataArchive.Mount(sample.c_str())) << sample;
  BuildMulTable();
  MessageBoxHandler previous = SetMessageBoxHandler([](const char*, const char*) {});
  OfflineShowOptions options;
  options.width = 160;
  options.height = 120;
  options.sound = false;
  OfflineShow show(options);
  PoolWatch watch;
  show.Run(&watch);
  SetMessageBoxHandler(std::move(previous));
  dataArchive.Close();
  dataArchive.mounted = false;

  for (int32_t segment = 1; segment <= SHOW_SEGMENT_COUNT; ++segment) {
    const SegmentUse& use = watch.segments[segment];
    std::printf("segment %2d: polygons %5.1f %% of %u (frame %u), vertices %5.1f %% of %u (frame %u)\n",
                segment, use.polygons * 100, use.polygonCapacity, use.polygonFrame, use.vertices * 100,
                use.vertexCapacity, use.vertexFrame);
    EXPECT_GT(use.frames, 0u) << "segment " << segment;
    EXPECT_LE(use.polygons, MOST_OF_POOL) << "segment " << segment << ", its frame " << use.polygonFrame;
    EXPECT_LE(use.vertices, MOST_OF_POOL) << "segment " << segment << ", its frame " << use.vertexFrame;
  }
}

}  // namespace
