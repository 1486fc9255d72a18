// The player's tick counter and message boxes.

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/message_box.h"
#include "platform/sdl/sdl_message_box.h"
#include "platform/sdl/sdl_tick_clock.h"
#include "tests/platform/x_session.h"

namespace {
TEST(SdlTickClock, CountsMilliseconds) {
  SdlTickClock clock;
  const uint32_t before = clock.Ticks();
  SDL_Delay(30);
  EXPECT_GE(clock.Ticks() - before, 30u);
}

// Takes DISPLAY away for a scope: a machine without a display.
struct WithoutDisplay {
  std::string saved = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  WithoutDisplay() { unsetenv("DISPLAY"); }
  ~WithoutDisplay() {
    if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
  }
};

TEST(SdlMessageBox, WithoutADisplayTheTextGoesToStandardErrorOnly) {
  WithoutDisplay noDisplay;
  const MessageBoxHandler previous = SetMessageBoxHandler({});
  InstallSdlMessageBoxes();
  testing::internal::CaptureStderr();
  ShowMessageBox("Data file is Missing!", "'Lumavo.Klx'");  // would wait for OK if a box opened
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "'Lumavo.Klx': Data file is Missing!\n");
  SetMessageBoxHandler(previous);
}

// SDL opens the box in a process of its own, forked from this one; to keep that fork safe this process runs
// no other thread, and a shell in the background finds the box and presses Return on it.
TEST(SdlMessageBox, TheBoxWaitsForOk) {
  if (!HaveXDisplay()) GTEST_SKIP() << "needs an X display";
  const std::string caption = "Scene::Load (error) " + std::to_string(getpid());
  const std::string pressed = testing::TempDir() + "message_box_ok_" + std::to_string(getpid());
  std::remove(pressed.c_str());
  const std::string presser =
      "for attempt in $(seq 1000); do "
      "box=$(xwininfo -root -tree | grep -F '\"" +
      caption +
      "\":' | awk '{print $1}' | head -n 1); "
      "if [ -n \"$box\" ]; then echo pressed > " +
      pressed +
      "; xdotool key --window $box Return 2>/dev/null; exit; fi; "
      "sleep 0.01; done";
  ASSERT_EQ(std::system(("(" + presser + ") &").c_str()), 0);
  testing::internal::CaptureStderr();
  ShowSdlMessageBox("cannot open scene", caption.c_str());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), caption + ": cannot open scene\n");
  // The box was there (and so the call waited) when the presser found it.
  EXPECT_EQ(CommandOutput("cat " + pressed), "pressed\n");
  std::remove(pressed.c_str());
}

// Whether a box titled `caption` is on the display: SDL's boxes are not top-level windows of their own.
bool BoxShown(const std::string& caption) {
  return CommandOutput("xwininfo -root -tree | grep -cF '\"" + caption + "\":'") != "0\n";
}

// Ctrl-C or kill while a box waits for its OK: SDL has turned those signals into a quit event that no one
// reads, and shows the box from a process of its own; the program ends anyway, and its box with it.
TEST(SdlMessageBox, CtrlCOrKillEndsTheProgramAndItsBox) {
  if (!HaveXDisplay()) GTEST_SKIP() << "needs an X display";
  for (int stop : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(stop));
    const std::string caption =
        "Surface::QuickSetup (warning) " + std::to_string(getpid()) + "-" + std::to_string(stop);
    const pid_t program = fork();
    if (program == 0) {
      std::signal(stop, SIG_DFL);
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) _exit(2);
      ShowSdlMessageBox("File not found!", caption.c_str());
      _exit(0);
    }
    ASSERT_GT(program, 0);
    bool shown = false;
    for (int tries = 0; tries < 3000 && !(shown = BoxShown(caption)); ++tries) usleep(10000);
    EXPECT_TRUE(shown) << "no box";
    kill(program, stop);
    int status = 0;
    for (int tries = 0; tries < 1000 && waitpid(program, &status, WNOHANG) == 0; ++tries) usleep(10000);
    if (waitpid(program, &status, WNOHANG) == 0) {
      kill(program, SIGKILL);
      waitpid(program, &status, 0);
      ADD_FAILURE() << "the program did not end";
    }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == stop) << status;
    for (int tries = 0; tries < 1000 && BoxShown(caption); ++tries) usleep(10000);
    EXPECT_FALSE(BoxShown(caption)) << "the box stayed";
  }
}
}  // namespace
