// The commands that play or check the show on data that is damaged or incomplete: they stop with a
// message naming what is wrong and a failing exit status, instead of playing an empty show.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/capture/run_vrn.h"
#include "tests/player/test_show.h"

namespace {
namespace fs = std::filesystem;

TEST(DataFaultsTest, DamagedOrIncompleteDataStopsTheRun) {
  TestShow show;
  const fs::path root = TestDirectory("data");
  // Cut just after the directory: every entry's bytes lie beyond the end.
  std::vector<uint8_t> bytes = ReadBytes(show.archive());
  ASSERT_GT(bytes.size(), 12u);
  const uint32_t directory = bytes[8] | bytes[9] << 8 | bytes[10] << 16 | uint32_t(bytes[11]) << 24;
  bytes.resize(12 + directory + 8);
  const std::string cut = (root / "cut.klx").string();
  std::ofstream(cut, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::string whole = show.archive().string();
  const std::string wav = (root / "sound.wav").string();

  const std::string damaged =
      cut + ": damaged archive (entry 'd:\\devellop\\vrn_pics\\crumple.jpg' lies beyond its end)";
  const std::string incomplete = whole + ": the show's d:/lumavo/0_sceneTunnelAnim.moa is missing";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"capture", "--data", cut, "--quiet", "--to", "1", "--wav", wav}, "vrn capture: " + damaged},
      {{"bench", "--data", cut, "--scene", "2"}, "vrn bench: " + damaged},
      {{"scene", "check", "--data", cut, "d:/lumavo/1_ZomBie.lws"}, "vrn scene check: " + damaged},
      {{"capture", "--data", whole, "--quiet", "--to", "1", "--wav", wav}, "vrn capture: " + incomplete},
      {{"bench", "--data", whole, "--scene", "2"}, "vrn bench: " + incomplete},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const VrnResult result = RunVrn(c.args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors.substr(0, c.message.size()), c.message) << result.errors;
    EXPECT_FALSE(fs::exists(wav));
  }
  fs::remove_all(root);
}
}  // namespace
