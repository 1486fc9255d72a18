// Every scene of the show drawn by vrn render in one band and in several, with the vector spans and
// pixel by pixel: all give the same PNG bytes. The frame size is small and its height divides unevenly,
// so that bands meet inside polygons, inside fogged rows and at odd rows. And runs of the show captured
// in one thread and in several, where each frame is drawn while the next one is updated: the same PNGs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/whole_file.h"

namespace {

constexpr const char* SCENES[] = {
    "0_sceneTunnelAnim", "1_ZomBie",        "2_LogoLUMAVO",   "3_colline",
    "4_SceneChampi",     "5_ChampiGIRLgfx", "55_tothemanor",  "6_HOUSEofTHEkitCH",
    "7_thetrap!",        "8_wgon",          "9_quilmorFINAL",
};

std::string BinaryDir() {
  return std::getenv("VRN_BINARY_DIR");
}

std::vector<char> Render(const std::string& scene, const std::string& variant) {
  const std::string output = BinaryDir() + "/tests/raster/banded.png";
  std::remove(output.c_str());
  const std::string command = BinaryDir() + "/tools/vrn render --data " + BinaryDir() +
                              "/lumavo.klx --size 200x117 --fog --sheet 3x1 " + variant + " 'd:/lumavo/" +
                              scene + ".lws' " + output + " >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return WholeFile<std::vector<char>>(output);
}

TEST(BandedShow, EverySceneIsTheSameInAnyNumberOfBandsWithOrWithoutVectorSpans) {
  for (const char* scene : SCENES) {
    const std::vector<char> reference = Render(scene, "--raster-threads 1 --scalar");
    ASSERT_GT(reference.size(), 1000u) << scene;
    // Each thread count cuts the frame at rows of its own: two threads into runs of two bands of 29 or 30
    // rows, eight into seven runs of one band of 16 or 17 (the eighth thread only takes from them).
    for (const char* variant : {"--raster-threads 1", "--raster-threads 2 --scalar", "--raster-threads 3",
                                "--raster-threads 8 --scalar"})
      EXPECT_TRUE(Render(scene, variant) == reference) << scene << " with " << variant;
  }
}

// The frames vrn capture writes of the show from `from` to `to` seconds, in order.
std::vector<std::vector<char>> Capture(const char* from, const char* to, const char* threads) {
  const std::filesystem::path frames = BinaryDir() + "/tests/raster/overlapped_" + threads;
  std::filesystem::remove_all(frames);
  const std::string command = BinaryDir() + "/tools/vrn capture --data " + BinaryDir() +
                              "/lumavo.klx --size 480x270 --fps 30 --mode software --quiet --from " + from +
                              " --to " + to + " --raster-threads " + threads + " --png " + frames.string() +
                              " >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::vector<std::vector<char>> pictures;
  for (int frame = 0;; ++frame) {
    char name[16];
    std::snprintf(name, sizeof name, "%05d.png", frame);
    if (!std::filesystem::exists(frames / name)) break;
    pictures.push_back(WholeFile<std::vector<char>>(frames / name));
  }
  return pictures;
}

// While a frame is drawn in bands, the next frame's update moves what the draw reads: the fog's
// distances and the clip window as the letterbox opens, the scene's textures sliding, sparks and flares.
TEST(BandedShow, FramesDrawnWhileTheNextUpdatesAreTheSameAsInOneThread) {
  struct Range {
    const char *from, *to, *what;
  };
  for (const Range& range : {Range{"73", "74", "fog, letterbox opening"}, Range{"52", "53", "sparks"},
                             Range{"3", "4", "the tunnel's textures"}}) {
    const std::vector<std::vector<char>> reference = Capture(range.from, range.to, "1");
    ASSERT_EQ(reference.size(), 30u) << range.what;
    const std::vector<std::vector<char>> overlapped = Capture(range.from, range.to, "8");
    ASSERT_EQ(overlapped.size(), reference.size()) << range.what;
    for (size_t frame = 0; frame < reference.size(); ++frame)
      EXPECT_TRUE(overlapped[frame] == reference[frame]) << range.what << ", frame " << frame;
  }
}

}  // namespace
