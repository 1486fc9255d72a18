// `vrn compare`: the tile check itself on made-up frame pairs, and the whole show drawn by both
// rasterizers at one frame per second of every segment (320 x 240), compared tile by tile.
//
// Limits (measured on the show at 320 x 240 with 16 x 16 tiles, once the device drew the frames' edges):
// the channel means of a tile differ by a median of 0 to 1.6 per scene and by 3 to 19 at the 99th
// percentile; bilinear against nearest filtering and the depth buffer against the painter's order along
// shared edges stay under 40. The highlight pass, which the software path leaves out, brightens tiles
// by a grey of up to 59 (the tunnel's chrome ribs, the mushrooms' caps): such tiles pass up to 64. A hole (near black, luma 12 or less, in one mode and lit, 48 or more, in the
// other) is never allowed: the device's clipped triangles drew 530 of them in the kitchen, 112 in the
// wagon's canyon and 32 on the hills.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

#include "display/device/gl_context.h"
#include "tests/packed_colour.h"
#include "tools/tile_compare.h"

namespace {

TEST(TileCompare, HolesAndMeanDifferencesFailAndSmallDifferencesPass) {
  constexpr int32_t W = 32, H = 16;  // two tiles side by side
  struct Case {
    const char* name;
    uint32_t software, hardware;  // the right-hand tile's colour in each frame
    bool hole, failed;
  };
  const Case cases[] = {
      {"equal", Rgb(90, 90, 90), Rgb(90, 90, 90), false, false},
      {"filtering-sized difference", Rgb(90, 90, 90), Rgb(120, 80, 100), false, false},
      {"black in hardware", Rgb(90, 90, 90), Rgb(0, 0, 0), true, true},
      {"black in software", Rgb(0, 0, 10), Rgb(60, 60, 60), true, true},
      {"dim against dark is no hole", Rgb(40, 40, 40), Rgb(8, 8, 8), false, false},
      {"one channel off by more than the limit", Rgb(200, 90, 90), Rgb(150, 90, 90), false, true},
      {"a grey added on the device: the highlight pass", Rgb(90, 90, 90), Rgb(145, 150, 141), false, false},
      {"a grey added beyond the highlight limit", Rgb(30, 30, 30), Rgb(100, 100, 100), false, true},
      {"brighter on the device, but not grey", Rgb(90, 90, 90), Rgb(150, 110, 95), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> software(W * H, Rgb(70, 80, 90)), hardware = software;
    for (int32_t y = 0; y < H; ++y)
      for (int32_t x = 16; x < W; ++x) software[y * W + x] = c.software, hardware[y * W + x] = c.hardware;
    std::vector<TileResult> tiles;
    CompareTiles(software.data(), hardware.data(), W, H, W, 7.0f, TileLimits{}, tiles);
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_FALSE(tiles[0].failed);
    EXPECT_EQ(tiles[1].column, 1);
    EXPECT_EQ(tiles[1].hole, c.hole);
    EXPECT_EQ(tiles[1].failed, c.failed);
    EXPECT_EQ(tiles[1].software, c.software);
  }
}

std::string RunCommand(const std::string& command) {
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return text;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  pclose(pipe);
  return text;
}

// The sanitizer tree plays scenes ten times slower: there the first four seconds of every segment.
#if defined(__SANITIZE_ADDRESS__)
constexpr double SECONDS = 4;
#else
constexpr double SECONDS = 0;  // all of them
#endif

TEST(ShowCompare, EverySegmentAgreesInBothModesTileByTile) {
  const char* reason = "";
  if (!OffscreenGlAvailable(&reason)) GTEST_SKIP() << reason;
  const std::string binary = std::getenv("VRN_BINARY_DIR");
  const std::string artefacts = binary + "/artifacts/picture";
  std::system(("mkdir -p '" + artefacts + "'").c_str());
  const std::string output =
      RunCommand(binary + "/tools/vrn compare --data '" + binary + "/lumavo.klx' --show --seconds " +
                 std::to_string(SECONDS) + " --sheet '" + artefacts + "/show-compare-worst.png' 2>&1");
  const std::regex summary(
      R"(d:/lumavo/(\S+)\.lws \(([\d.]+)-([\d.]+) s\): (\d+) frames, \d+ tiles, (\d+) failing \((\d+) holes\))");
  int segments = 0;
  for (auto it = std::sregex_iterator(output.begin(), output.end(), summary); it != std::sregex_iterator();
       ++it) {
    const std::smatch& m = *it;
    const std::string scene = m[1];
    SCOPED_TRACE(scene);
    ++segments;
    const double seconds = std::stod(m[3]) - std::stod(m[2]);
    // at least one frame per second
    EXPECT_GE(std::stoi(m[4]), static_cast<int>(SECONDS > 0 ? std::min(seconds, SECONDS) : seconds));
    EXPECT_EQ(std::stoi(m[6]), 0) << "holes";
    EXPECT_EQ(std::stoi(m[5]), 0) << output;
  }
  EXPECT_EQ(segments, 11) << output;
}

}  // namespace
