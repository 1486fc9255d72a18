#pragma once
// A small show made by the tests and packed as "lumavo.klx" into a directory of the running test's own:
// a few tiny scenes under the show's keys (the others are missing and play as empty scenes), the default
// images, and a short music module.
//
//   scenes 1, 3 and 4:  a box (yellow, blue, white) sliding from left to right over the scene's 60 frames;
//                       scene 4 has a fountain of sparks below it as well
//   scene 2:            a red box, still
//   scene 5:            a green box in fog, which asks for the depth buffer
// Every scene has a dark blue backdrop: a frame with only that colour drew nothing.

#include <cstdint>
#include <filesystem>
#include <vector>

inline constexpr uint32_t TEST_BACKDROP = 0x0A1428;  // 0x00RRGGBB
inline constexpr int TEST_SCENE_FRAMES = 60;
inline constexpr int TEST_SCENE_RATE = 25;
// Where the first scene's box is at scene frame f: it slides linearly along x.
inline constexpr double TestBoxX(double frame) {
  return -2.0 + 4.0 * frame / TEST_SCENE_FRAMES;
}

class TestShow {
 public:
  TestShow();  // the directory with "lumavo.klx" in it
  ~TestShow();
  TestShow(const TestShow&) = delete;
  TestShow& operator=(const TestShow&) = delete;

  const std::filesystem::path& directory() const { return directory_; }
  std::filesystem::path archive() const { return directory_ / "lumavo.klx"; }

  // Mounts the show's archive as the player does (and unmounts it again when the TestShow goes).
  void Mount();

 private:
  std::filesystem::path directory_;
  bool mounted_ = false;
};

// A few seconds of a music module (XM), as the show's music entry holds one.
std::vector<uint8_t> TestMusicModule();

// A directory of the running test's own, removed with everything in it when it goes.
std::filesystem::path TestDirectory(const char* purpose);
