// The show's words read: the title that stands while the second group loads and every line of the
// credits, captured from the show as it plays and read back by an OCR program (tesseract). A viewer
// has seconds to read them, so a line counts as read when any of the sampled frames gives it whole, at
// any of a few scales: the block letters read best to the OCR at some size between their full one and a
// fifth of it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "tests/show/show_scene_facts.h"

namespace {

namespace fs = std::filesystem;

constexpr int SCALES[] = {20, 33, 50};  // percent of the 640 x 480 capture

// The show's frames from `from` to `to` seconds at 25 frames per second, in a directory of their own.
fs::path Capture(const char* name, double from, double to) {
  const fs::path dir = fs::temp_directory_path() / ("vrn-legibility-" + std::to_string(getpid())) / name;
  fs::remove_all(dir);
  const fs::path archive = fs::path(std::getenv("VRN_BINARY_DIR")) / "lumavo.klx";
  RunCommand(std::string(VRN_TOOL_PATH) + " capture --quiet --fps 25 --size 640x480 --data '" +
             archive.string() + "' --from " + std::to_string(from) + " --to " + std::to_string(to) +
             " --png '" + dir.string() + "'");
  return dir;
}

// Every line the OCR reads in the frames numbered `frames`, at every scale, spaces kept.
std::set<std::string> ReadLines(const fs::path& dir, std::initializer_list<int> frames) {
  std::set<std::string> lines;
  for (int frame : frames) {
    char file[16];
    std::snprintf(file, sizeof file, "%05d.png", frame);
    const fs::path png = dir / file;
    EXPECT_TRUE(fs::exists(png)) << png;
    for (int scale : SCALES) {
      const fs::path small = dir / ("ocr-" + std::to_string(scale) + ".png");
      // Dark letters on a light ground, softened a little: what the OCR is trained on.
      RunCommand("convert '" + png.string() + "' -colorspace gray -negate -blur 0x1 -resize " +
                 std::to_string(scale) + "% '" + small.string() + "'");
      std::istringstream text(
          RunCommand("tesseract '" + small.string() +
                     "' - --psm 6 -c 'tessedit_char_whitelist=ABCDEFGHIJKLMNOPQRSTUVWXYZ ' "
                     "2>/dev/null"));
      for (std::string line; std::getline(text, line);) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        while (!line.empty() && line.front() == ' ') line.erase(line.begin());
        if (!line.empty()) lines.insert(line);
      }
    }
  }
  return lines;
}

std::string Listed(const std::set<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += "\n  " + line;
  return all;
}

TEST(ShowLegibility, TheTitleReadsWhileTheNextGroupLoads) {
  // The title's segment ends at 39 s; its last frame stands until 45 s. The capture plays the title's
  // segment through, so the frame that stands is the one the player shows.
  const fs::path dir = Capture("title", 36, 44);
  const std::set<std::string> lines = ReadLines(dir, {125, 199});  // 41 s and 44 s
  EXPECT_TRUE(lines.count("LUMAVO")) << "read:" << Listed(lines);
  fs::remove_all(dir.parent_path());
}

TEST(ShowLegibility, EveryCreditsLineReads) {
  const fs::path dir = Capture("credits", 200, 209);
  const std::set<std::string> lines = ReadLines(dir, {25, 50, 75, 100, 125, 150, 175});
  for (const char* expected : {"LUMAVO", "BRAXEN AND QUILMOR", "FROM OLDUR", "MADE WITH VRN"})
    EXPECT_TRUE(lines.count(expected)) << expected << " not read; read:" << Listed(lines);
  fs::remove_all(dir.parent_path());
}

}  // namespace
