// Memory over one whole run of the show (virtual clock, offscreen frame, small render size): after each
// group is freed the heap is back within a little of where it stood before that group loaded, and the
// peak of each group is reported (test properties and standard output). Run under the sanitizers, the
// same run also shows that nothing leaks and nothing is touched out of bounds.

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "archive/data_archive.h"
#include "driver/offline_show.h"
#include "images/mul_table.h"
#include "platform/message_box.h"
#include "tests/player/test_show.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VRN_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VRN_ASAN 1
#endif
#ifdef VRN_ASAN
// The sanitizer's own count of what is allocated (its interface header comes with clang only).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {
constexpr size_t MiB = 1024 * 1024;
constexpr size_t RETURN_TOLERANCE = 2 * MiB;  // what may stay behind a freed group: allocator slack

// Bytes the program holds on the heap now.
size_t HeapInUse() {
#ifdef VRN_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

class MemoryWatch : public ShowObserver {
 public:
  void GroupLoading(int32_t group) override {
    current_ = group;
    before[group] = peak[group] = HeapInUse();
  }
  void GroupLoaded(int32_t group) override { Sample(group); }
  void GroupFreed(int32_t group) override {
    after[group] = HeapInUse();
    freed[group] = true;
  }
  bool FramePresented(const ShowFrame&) override {
    Sample(current_);
    return true;
  }

  size_t before[SHOW_GROUP_COUNT + 1] = {}, after[SHOW_GROUP_COUNT + 1] = {}, peak[SHOW_GROUP_COUNT + 1] = {};
  bool freed[SHOW_GROUP_COUNT + 1] = {};

 private:
  void Sample(int32_t group) { peak[group] = std::max(peak[group], HeapInUse()); }
  int32_t current_ = 0;
};

// Plays the mounted show to its end and checks and reports each group's memory.
void PlayAndMeasure(const char* what) {
  BuildMulTable();
  MessageBoxHandler previous = SetMessageBoxHandler([](const char*, const char*) {});
  OfflineShowOptions options;
  options.width = 160;
  options.height = 120;
  options.framesPerSecond = 5;
  options.sound = false;  // the music's own copy would sit between the first group's load and free
  OfflineShow show(options);
  MemoryWatch watch;
  const size_t start = HeapInUse();
  show.Run(&watch);
  const size_t end = HeapInUse();
  SetMessageBoxHandler(std::move(previous));

  for (int32_t group = 1; group <= SHOW_GROUP_COUNT; ++group) {
    SCOPED_TRACE(group);
    const double peakMiB = static_cast<double>(watch.peak[group]) / MiB;
    const double ownMiB = static_cast<double>(watch.peak[group] - watch.before[group]) / MiB;
    std::printf("%s: group %d peak %.1f MiB on the heap (%.1f MiB of its own)\n", what, group, peakMiB,
                ownMiB);
    testing::Test::RecordProperty("group" + std::to_string(group) + "PeakKiB",
                                  std::to_string(watch.peak[group] / 1024));
    testing::Test::RecordProperty("group" + std::to_string(group) + "OwnKiB",
                                  std::to_string((watch.peak[group] - watch.before[group]) / 1024));
    EXPECT_GT(watch.peak[group], watch.before[group]);
    if (group == SHOW_GROUP_COUNT) continue;  // the last group goes in the shut-down
    ASSERT_TRUE(watch.freed[group]);
    EXPECT_LT(watch.after[group], watch.before[group] + RETURN_TOLERANCE)
        << watch.after[group] << " bytes after the free, " << watch.before[group] << " before the load";
  }
  // The whole run gives back what it took.
  EXPECT_LT(end, start + RETURN_TOLERANCE) << end << " bytes at the end, " << start << " at the start";
}

TEST(ShowMemoryTest, EveryGroupGivesItsMemoryBack) {
  TestShow data;
  data.Mount();
  PlayAndMeasure("test show");
}

TEST(ShowMemoryTest, TheSampleShowGivesItsMemoryBack) {
  const std::filesystem::path sample = std::filesystem::path(std::getenv("VRN_BINARY_DIR")) / "lumavo.klx";
  if (!std::filesystem::exists(sample)) GTEST_SKIP() << "no sample show at " << sample << " (target show)";
  ASSERT_TRUE(dataArchive.Mount(sample.c_str()));
  PlayAndMeasure("sample show");
  dataArchive.Close();
  dataArchive.mounted = false;
}
}  // namespace
