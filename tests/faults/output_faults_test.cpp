// Every file vrn writes, written when the disk fills up half way: the file that was there before is left
// as it was, no piece of the new one is left beside it, and the message names the file and the cause.
// The full disk is a limit on the size of the files the program writes (`ulimit -f`), which fails its
// writes as a full disk does and needs no file system of the test's own (its messages go through pipes).
// Standard output on a full disk fails the run too.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/capture/run_vrn.h"
#include "tests/player/test_show.h"

namespace {
namespace fs = std::filesystem;

constexpr size_t LIMIT = 16;  // bytes: less than every output of the cases
const std::string OLD = "the output of an earlier run";

void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

std::vector<std::string> FilesIn(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  return names;
}

struct OutputFaultsTest : testing::Test {
  TestShow show;
  fs::path root = TestDirectory("faults");
  ~OutputFaultsTest() override { fs::remove_all(root); }
};

TEST_F(OutputFaultsTest, AFullDiskLeavesTheEarlierFileAndSaysWhy) {
  // Input that does not pack small, so that the archive outgrows the limit.
  std::string noise(16384, '\0');
  for (size_t i = 0, state = 1; i < noise.size(); ++i)
    noise[i] = char((state = state * 1103515245 + 12345) >> 16);
  WriteText(root / "inputs/noise.bin", noise);
  const std::vector<uint8_t> module = TestMusicModule();
  WriteText(root / "module.xm", std::string(module.begin(), module.end()));
  const std::string data = show.archive().string();
  struct Case {
    const char* what;
    std::vector<std::string> args;  // "@" stands for `named`, or the output itself
    const char* output;             // below root
    const char* named = nullptr;    // below root
    const char* failing = nullptr;  // the file the message names, below root, when not the output
    const char* cause = "File too large";
  };
  std::vector<Case> cases = {
      {"archive create", {"archive", "create", "@", "-C", root.string(), "inputs"}, "out/new.klx"},
      {"capture y4m",
       {"capture", "--data", data, "--partial", "--quiet", "--to", "1", "--y4m", "@"},
       "out/film.y4m"},
      {"capture wav",
       {"capture", "--data", data, "--partial", "--quiet", "--to", "1", "--wav", "@"},
       "out/sound.wav"},
      {"capture png",
       {"capture", "--data", data, "--partial", "--quiet", "--to", "1", "--png", "@"},
       "out/00000.png",
       "out"},
      {"image decode",
       {"image", "decode", "--data", data, "d:/devellop/vrn_pics/crumple.jpg", "@"},
       "out/crumple.png"},
      {"render", {"render", "--data", data, "d:/lumavo/1_ZomBie.lws", "@", "--frame", "0"}, "out/zombie.png"},
      {"music compose", {"music", "compose", "@"}, "out/song.xm"},
      {"music render",
       {"music", "render", "--seconds", "1", (root / "module.xm").string(), "@"},
       "out/song.wav"},
      {"archive extract",
       {"archive", "extract", data, "-C", "@", "--force"},
       "out/d:/lumavo/bgm/mush.mo3",
       "out",
       "out/d:/devellop/vrn_pics/crumple.jpg"},  // the first entry larger than the limit
      {"track build",
       {"track", "build", "--data", data, "d:/lumavo/0_sceneTunnelAnim.lws", "@"},
       "out/tunnel.moa"},
  };
  if (std::system("command -v ffmpeg >/dev/null 2>&1") == 0)
    cases.push_back({"capture mp4",
                     {"capture", "--data", data, "--partial", "--quiet", "--to", "1", "--mp4", "@"},
                     "out/film.mp4",
                     nullptr,
                     nullptr,
                     "ffmpeg"});
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root / "out");
    const fs::path output = root / c.output;
    WriteText(output, OLD);
    for (std::string& arg : c.args)
      if (arg == "@") arg = (c.named ? root / c.named : output).string();
    const VrnResult result = RunVrn(c.args, LIMIT);
    EXPECT_EQ(result.status, 1) << result.errors;
    const fs::path failing = c.failing ? root / c.failing : output;
    EXPECT_NE(result.errors.find(failing.string() + ": cannot be written (" + c.cause), std::string::npos)
        << result.errors;
    const std::vector<uint8_t> kept = ReadBytes(output);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), OLD);
    EXPECT_EQ(FilesIn(output.parent_path()), std::vector<std::string>{output.filename().string()});
  }

  // A capture's film that fails takes its sound file with it, and says so.
  fs::remove_all(root / "out");
  fs::create_directories(root / "out");
  const std::string film = (root / "out/film.y4m").string(), sound = (root / "out/sound.wav").string();
  const VrnResult both = RunVrn(
      {"capture", "--data", data, "--partial", "--quiet", "--to", "1", "--y4m", film, "--wav", sound}, LIMIT);
  EXPECT_EQ(both.status, 1);
  EXPECT_NE(both.errors.find(film + ": cannot be written (File too large); " + sound + " not written"),
            std::string::npos)
      << both.errors;
  EXPECT_EQ(FilesIn(root / "out"), std::vector<std::string>{});
}

// What a command prints to standard output is its result too: when it cannot arrive, the run fails.
TEST_F(OutputFaultsTest, StandardOutputThatCannotBeWrittenFailsTheRun) {
  const std::string built = std::getenv("VRN_BINARY_DIR");
  const std::string vrn = built + "/tools/vrn", lumavo = built + "/driver/lumavo";
  const std::string data = show.archive().string();
  struct Case {
    const std::string& program;
    std::string args;  // quoted for the shell
    const char* message;
  } cases[] = {
      {vrn, "scene dump --data '" + data + "' d:/lumavo/1_ZomBie.lws",
       "vrn scene: standard output: cannot be written"},
      {vrn, "scene check --data '" + data + "' d:/lumavo/1_ZomBie.lws",
       "vrn scene: standard output: cannot be written"},
      {vrn, "--version", "vrn: standard output: cannot be written"},
      {lumavo, "--version", "lumavo: standard output: cannot be written"},
      {lumavo, "--help", "lumavo: standard output: cannot be written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program + " " + c.args);
    FILE* run = popen(("'" + c.program + "' " + c.args + " 2>&1 >/dev/full").c_str(), "r");
    ASSERT_NE(run, nullptr);
    std::string errors;
    char block[4096];
    for (size_t got; (got = std::fread(block, 1, sizeof block, run)) > 0;) errors.append(block, got);
    const int status = pclose(run);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(errors.substr(0, std::strlen(c.message)), c.message) << errors;
  }
}
}  // namespace
