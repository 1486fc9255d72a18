// vrn music as a content author runs it: the module it writes is the show's, and a render gives a WAV file
// of the asked length with its levels.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/whole_file.h"
#include "show/music/show_song.h"

namespace {
struct RunResult {
  int status;
  std::string output;
};

// Runs the vrn of the build tree through the shell and returns its exit status with standard
// output and error mixed, so that error messages can be checked too.
RunResult RunVrn(const std::string& arguments) {
  const std::string command =
      std::string(std::getenv("VRN_BINARY_DIR")) + "/tools/vrn " + arguments + " 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string output;
  char buffer[512];
  while (size_t read = std::fread(buffer, 1, sizeof buffer, pipe.get())) output.append(buffer, read);
  // release() takes the pipe from its owner so that it is closed once, here, where the status can
  // be kept; the deleter would throw it away.
  const int status = pclose(pipe.release());
  // A run ended by a signal gives -1, which matches neither the 0 nor the 1 the tests expect.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  return WholeFile(path);
}

struct MusicCommandTest : testing::Test {
  // The closing slash lets tests append a file name directly; the process id keeps tests running
  // side by side apart.
  std::string dir = testing::TempDir() + "vrn_music_" + std::to_string(getpid()) + "/";
  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(MusicCommandTest, ComposesTheShowsModuleAndRendersAPieceOfIt) {
  // An ASSERT, because the render below reads the file written here.
  ASSERT_EQ(RunVrn("music compose " + dir + "mush.xm").status, 0);
  EXPECT_EQ(ReadFile(dir + "mush.xm"), ComposeShowModule());

  const RunResult render =
      RunVrn("music render --rate 22050 --from 45 --seconds 1.5 " + dir + "mush.xm " + dir + "a.wav");
  ASSERT_EQ(render.status, 0) << render.output;
  EXPECT_EQ(render.output.rfind("length 1.500 s, peak ", 0), 0u) << render.output;
  EXPECT_NE(render.output.find("clipped samples 0"), std::string::npos) << render.output;
  // 1.5 seconds at 22050 Hz are 33075 frames of 4 bytes (two 16-bit channels), which with the 44
  // bytes of header make 132344.
  EXPECT_EQ(ReadFile(dir + "a.wav").size(), 44u + 4u * 33075);
}

TEST_F(MusicCommandTest, TellsWhatIsWrong) {
  const std::string noModule = dir + "text.xm";
  std::ofstream(noModule) << "no module here";
  struct Case {
    std::string arguments;
    std::string message;
  };
  // The rate cases name a file that is no module and still expect the complaint about the rate.
  // 7999 and 192001 lie just outside the accepted range.
  const Case cases[] = {
      {"music render " + dir + "missing.xm " + dir + "a.wav",
       "missing.xm: cannot be read (No such file or directory)"},
      {"music render " + noModule + " " + dir + "a.wav", "not a module libopenmpt reads"},
      {"music render --rate fast " + noModule + " " + dir + "a.wav",
       "--rate is a whole number of Hz from 8000 to 192000, not 'fast'"},
      {"music render --rate 0 " + noModule + " " + dir + "a.wav",
       "--rate is a whole number of Hz from 8000 to 192000, not '0'"},
      {"music render --rate 7999 " + noModule + " " + dir + "a.wav", "not '7999'"},
      {"music render --rate 192001 " + noModule + " " + dir + "a.wav", "not '192001'"},
      {"music render --rate 999999999 " + noModule + " " + dir + "a.wav", "not '999999999'"},
      {"music render --rate 22050.5 " + noModule + " " + dir + "a.wav", "not '22050.5'"},
      {"music render --from -1 " + noModule + " " + dir + "a.wav",
       "--from is a number of seconds from 0 to 86400, not '-1'"},
      {"music render --seconds nan " + noModule + " " + dir + "a.wav",
       "--seconds is a number of seconds from 0 to 86400, not 'nan'"},
      {"music compose", "usage: vrn music"},
      {"music play", "unknown command 'play'"},
  };
  for (const Case& c : cases) {
    const RunResult result = RunVrn(c.arguments);
    EXPECT_EQ(result.status, 1) << c.arguments;
    // The message is searched for anywhere in the output, since the expected texts leave out parts
    // that vary, such as the directory before missing.xm.
    EXPECT_NE(result.output.find(c.message), std::string::npos) << c.arguments << ": " << result.output;
  }
}
}  // namespace
