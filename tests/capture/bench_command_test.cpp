// vrn bench as its users run it, on the tests' small show: the JSON report parses, its segments hold the
// frames their lengths give at the frame rate, --scene plays one segment, --threads runs independent shows.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "driver/show_table.h"
#include "tests/capture/run_vrn.h"
#include "tests/player/test_show.h"

namespace {
constexpr uint32_t FPS = 10;

// The segment's frames at FPS: one every 100 ms from its first (its clock reset, or the show's start) to
// before its end.
uint64_t SegmentFrames(int32_t index) {
  const ShowSegment& segment = showSegments[index];
  const uint32_t start = segment.clockReset == RESET_TO_NOW ? 0 : segment.clockReset;
  return (segment.end - start + 1000 / FPS - 1) / (1000 / FPS);
}

struct BenchTest : testing::Test {
  TestShow show;

  nlohmann::json Bench(std::vector<std::string> args) {
    // The test show holds only some of the show's scenes.
    args.insert(args.begin(), {"bench", "--data", show.archive().string(), "--partial", "--size", "160x120",
                               "--fps", std::to_string(FPS), "--json"});
    const VrnResult result = RunVrn(args);
    EXPECT_EQ(result.status, 0) << result.errors;
    return nlohmann::json::parse(result.output, nullptr, false);
  }
};

void ExpectStages(const nlohmann::json& summary) {
  for (const char* stage : {"update_ms", "draw_ms", "present_ms", "frame_ms"}) {
    SCOPED_TRACE(stage);
    EXPECT_GE(summary[stage]["p95"].get<double>(), 0.0);
    EXPECT_GE(summary[stage]["mean"].get<double>(), 0.0);
  }
  EXPECT_GE(summary["frame_ms"]["p95"].get<double>(), summary["draw_ms"]["p95"].get<double>());
  EXPECT_GT(summary["peak_memory_mib"].get<double>(), 0.0);
}

TEST_F(BenchTest, TheWholeShowsFramesFallInTheirSegments) {
  const nlohmann::json report = Bench({});
  ASSERT_FALSE(report.is_discarded());
  ASSERT_EQ(report["segments"].size(), size_t(SHOW_SEGMENT_COUNT));
  uint64_t frames = 0;
  for (int32_t index = 0; index < SHOW_SEGMENT_COUNT; ++index) {
    SCOPED_TRACE(index + 1);
    const nlohmann::json& segment = report["segments"][index];
    EXPECT_EQ(segment["segment"], index + 1);
    EXPECT_EQ(segment["scene"], showScenes[showSegments[index].scene].sceneKey);
    EXPECT_EQ(segment["frames"].get<uint64_t>(), SegmentFrames(index));
    ExpectStages(segment);
    frames += SegmentFrames(index);
  }
  EXPECT_EQ(report["total"]["frames"].get<uint64_t>(), frames);
  ExpectStages(report["total"]);
  // The loaded scenes queue their box's polygons; the missing ones nothing.
  EXPECT_GT(report["segments"][0]["polygons"]["max"].get<uint32_t>(), 0u);
  EXPECT_EQ(report["segments"][10]["polygons"]["max"].get<uint32_t>(), 0u);
}

TEST_F(BenchTest, OneScenePlaysItsSegmentOnly) {
  for (int32_t scene : {1, 4, 11}) {
    SCOPED_TRACE(scene);
    const nlohmann::json report = Bench({"--scene", std::to_string(scene)});
    ASSERT_FALSE(report.is_discarded());
    ASSERT_EQ(report["segments"].size(), 1u);
    EXPECT_EQ(report["segments"][0]["segment"], scene);
    EXPECT_EQ(report["total"]["frames"].get<uint64_t>(), SegmentFrames(scene - 1));
  }
}

TEST_F(BenchTest, ThreadsRunIndependentShows) {
  const nlohmann::json report = Bench({"--scene", "2", "--threads", "3"});
  ASSERT_FALSE(report.is_discarded());
  ASSERT_EQ(report["instances"].size(), 3u);
  for (const nlohmann::json& instance : report["instances"])
    EXPECT_EQ(instance["total"]["frames"].get<uint64_t>(), SegmentFrames(1));
  EXPECT_EQ(report["frames"].get<uint64_t>(), 3 * SegmentFrames(1));
  EXPECT_GT(report["frames_per_second"].get<double>(), 0.0);
}

TEST_F(BenchTest, WrongRequestsFailWithTheReason) {
  struct Case {
    const char* option;
    const char* value;
    const char* reason;
  };
  for (const Case& c :
       {Case{"--scene", "0", "--scene is a scene"}, Case{"--scene", "12", "--scene is a scene"},
        Case{"--threads", "0", "--threads is a whole number"},
        Case{"--fps", "2000", "--fps is a whole number"}}) {
    SCOPED_TRACE(c.reason);
    const VrnResult result = RunVrn({"bench", "--data", show.archive().string(), c.option, c.value});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find(c.reason), std::string::npos) << result.errors;
  }
}
}  // namespace
