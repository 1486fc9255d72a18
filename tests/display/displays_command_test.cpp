// vrn displays, run as the program it is: scripted sets, this machine's displays, and its errors.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/display/child_process.h"
#include "tests/display/private_xvfb.h"

namespace {
std::string Vrn() {
  return std::string(std::getenv("VRN_BINARY_DIR")) + "/tools/vrn";
}

struct CommandRun {
  int status;
  std::string output;
};

// Leaks of the desktop libraries SDL loads are not ours to report (sanitizer builds only).
std::string LeakSuppressions() {
  return "LSAN_OPTIONS=print_suppressions=0:suppressions=" + std::string(std::getenv("VRN_SOURCE_DIR")) +
         "/tests/lsan.supp";
}

CommandRun Displays(const std::string& arguments, const std::string& environment = "") {
  CommandRun run;
  const std::string command = LeakSuppressions() + " " + environment + " " + Vrn() + " displays " + arguments;
  run.status = RunCommand(command + " 2>&1", &run.output);
  return run;
}

TEST(DisplaysCommandTest, ScriptedSetListsDriversDevicesAndModes) {
  const CommandRun run = Displays("--scripted add-on");
  ASSERT_EQ(run.status, 0) << run.output;
  for (const char* line :
       {"2 display drivers, desktop depth 16 bits\n", "driver 0 (primary): Scripted 2D display adapter\n",
        "  3D: no, windowed rendering: yes\n", "  no hardware device\n",
        "driver 1: Scripted 3D add-on board\n", "  3D: yes, windowed rendering: no\n",
        "  device 0 (selected): Scripted add-on HAL\n",
        "    renders 16 bpp; textures 1x1 to 256x256; 2 blend stages, 2 simultaneous textures; fog "
        "range: no\n",
        "    z-buffers: 16, 24, 24+stencil, 32\n",
        "    textures: 16 RGB 5-6-5, 16 RGB 5-5-5, 16 ARGB 1-5-5-5, 16 ARGB 4-4-4-4, 32 RGB 8-8-8, "
        "32 ARGB 8-8-8-8\n",
        "  modes: 4\n    320x240x16 bpp in FullScreen\n"}) {
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\nin\n" << run.output;
  }
  // The add-on board reports no texture limits: the viewer is warned and the output says what was assumed.
  EXPECT_NE(run.output.find("Sorry..."), std::string::npos);
}

TEST(DisplaysCommandTest, EmptySetHasNoDriver) {
  const CommandRun run = Displays("--scripted empty");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "0 display drivers, desktop depth 0 bits\n");
}

TEST(DisplaysCommandTest, ThisMachinesDisplay) {
  PrivateXvfb server;
  ASSERT_TRUE(server.Start("640x480x24"));
  // The OpenGL driver leaks as SDL unloads it, where a leak report can no longer name it; our side of
  // this path is leak-checked in sdl_display_source_test.
  const CommandRun run = Displays("", "ASAN_OPTIONS=detect_leaks=0 DISPLAY=" + server.display());
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("1 display driver, desktop depth 32 bits\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("  modes: 4\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("    640x480x32 bpp in FullScreen\n"), std::string::npos) << run.output;
}

TEST(DisplaysCommandTest, ErrorsAreOneLineAndFail) {
  struct Case {
    const char* arguments;
    const char* environment;
    const char* message;
  };
  const Case cases[] = {
      {"--scripted nowhere", "",
       "vrn displays: no scripted display set 'nowhere' (there are: add-on empty single)\n"},
      {"--scripted", "", "vrn displays: --scripted needs a value\n"},
      {"--colour", "", "vrn displays: unknown option --colour\n"},
      {"extra", "", "vrn displays: unexpected argument 'extra'\n"},
      {"", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
       "vrn displays: cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set\n"},
      {"", "DISPLAY=:65000 SDL_VIDEODRIVER=x11", "vrn displays: cannot open a display: "},
  };
  for (const Case& c : cases) {
    const CommandRun run = Displays(c.arguments, c.environment);
    EXPECT_EQ(run.status, 1) << c.arguments;
    EXPECT_EQ(run.output.rfind(c.message, 0), 0u) << run.output;
    EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << run.output;
  }
}

TEST(DisplaysCommandTest, HelpDescribesTheOptions) {
  const CommandRun run = Displays("--help");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.output.find("--scripted NAME"), std::string::npos);
}
}  // namespace
