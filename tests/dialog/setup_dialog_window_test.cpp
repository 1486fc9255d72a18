// The setup dialog as the viewer meets it: a real GTK window on an X server of the test's own, clicked
// and typed at with xdotool where the template puts its controls.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "resources/setup_dialog_template.h"
#include "tests/dialog/close_request.h"
#include "tests/dialog/dialog_points.h"
#include "tests/display/child_process.h"
#include "tests/display/eventually.h"
#include "tests/display/private_xvfb.h"
#include "tests/display/x11_windows.h"

namespace {
constexpr int SCREEN_WIDTH = 1024, SCREEN_HEIGHT = 768;
void Pause(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

class SetupDialogWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.Start("1024x768x24")) << "Xvfb did not start"; }

  // Starts the dialog program and waits for its window to be on the screen.
  void Open(std::vector<std::string> arguments = {}) {
    arguments.insert(arguments.begin(),
                     std::string(std::getenv("VRN_BINARY_DIR")) + "/tests/dialog/setup_dialog_runner");
    ASSERT_TRUE(runner_.Start(arguments, {"DISPLAY=" + server_.display()}));
    const unsigned long window = WaitForWindowOfProcess(server_.display(), runner_.pid(), 60);
    ASSERT_NE(window, 0u) << "no dialog";
    window_ = std::to_string(window);
    ReadGeometry();
  }

  void ReadGeometry() { geometry_ = server_.GeometryOf(window_); }

  void MoveTo(ScreenPoint point) {
    ASSERT_EQ(server_.Xdotool("mousemove --sync " + std::to_string(point.x) + " " + std::to_string(point.y)),
              0);
  }

  void Click(int32_t id) {
    MoveTo(ControlCentre(geometry_, id));
    ASSERT_EQ(server_.Xdotool("click 1"), 0);
  }

  // What the program printed once the dialog ended.
  std::string Result() {
    // The output is complete only after the wait. A dialog still open after 60 seconds is killed
    // and reported as -1.
    EXPECT_EQ(runner_.Wait(60), 0);
    return runner_.output();
  }

  // A screenshot of `window`, kept as artifacts/NAME.png: its size and how many colours it has.
  struct Shot {
    int width = 0, height = 0, colours = 0;
  };
  Shot Screenshot(const std::string& window, const std::string& name) {
    const std::filesystem::path artifacts =
        std::filesystem::path(std::getenv("VRN_BINARY_DIR")) / "artifacts";
    std::filesystem::create_directories(artifacts);
    const std::string file = (artifacts / (name + ".png")).string();
    Shot shot;
    std::string facts;
    if (RunCommand("DISPLAY=" + server_.display() + " import -window " + window + " " + file) == 0 &&
        RunCommand("identify -format '%w %h %k' " + file, &facts) == 0)
      std::istringstream(facts) >> shot.width >> shot.height >> shot.colours;
    return shot;
  }
  // Whether `shot` shows more than an empty window: GTK draws a window some time after it maps it.
  static bool Drawn(const Shot& shot) { return shot.colours > 16; }

  std::string WindowProperty(const char* name) {
    std::string value;
    RunCommand("DISPLAY=" + server_.display() + " xprop -id " + window_ + " " + name, &value);
    return value;
  }

  PrivateXvfb server_;
  ChildProcess runner_;
  std::string window_;
  WindowGeometry geometry_;
};

TEST_F(SetupDialogWindowTest, UndecoratedCentredAboveAndShowsItsControls) {
  Open();
  // Dialog units of an 8-point font: about one and a half pixels across, one and a half down.
  EXPECT_NEAR(geometry_.width, setupDialogTemplate.width * 1.5, setupDialogTemplate.width * 0.25);
  EXPECT_NEAR(geometry_.height, setupDialogTemplate.height * 1.5, setupDialogTemplate.height * 0.25);
  EXPECT_NEAR(geometry_.x, (SCREEN_WIDTH - geometry_.width) / 2, 1);
  EXPECT_NEAR(geometry_.y, (SCREEN_HEIGHT - geometry_.height) / 2, 1);
  EXPECT_NE(WindowProperty("_NET_WM_STATE").find("_NET_WM_STATE_ABOVE"), std::string::npos);
  EXPECT_NE(WindowProperty("_MOTIF_WM_HINTS").find("= 0x2, 0x0, 0x0"), std::string::npos);

  Shot shot;
  Eventually([&] { return Drawn(shot = Screenshot(window_, "setup_dialog")); });
  EXPECT_EQ(shot.width, geometry_.width);
  EXPECT_EQ(shot.height, geometry_.height);
  EXPECT_TRUE(Drawn(shot)) << "the dialog looks empty: artifacts/setup_dialog.png";

  Click(ID_EXIT);
  EXPECT_EQ(Result().rfind("showState=3 ", 0), 0u);
}

TEST_F(SetupDialogWindowTest, StartsWithTheChosenSettings) {
  Open();
  // Software comes first because it can go windowed whatever the desktop depth, so the next click
  // is sure to be accepted.
  Click(ID_SOFTWARE);
  Click(ID_FULLSCREEN);
  Click(ID_FORCE_16BIT_TEXTURES);
  Click(ID_SOUND);
  Click(ID_START);
  EXPECT_EQ(Result(),
            "showState=1 renderMode=0 windowed=1 sound=0 force16=1 driver=0 hardware=640x480x32 "
            "software=320x240x32\n");
}

TEST_F(SetupDialogWindowTest, BackToHardwareAndFullScreen) {
  Open();
  Click(ID_FULLSCREEN);
  Click(ID_SOFTWARE);
  Click(ID_HARDWARE);
  Click(ID_FULLSCREEN);
  Click(ID_START);
  // The clicks cancel out, so the line shows the default choices, with both modes intact after the
  // visit to software.
  EXPECT_EQ(Result(),
            "showState=1 renderMode=1 windowed=0 sound=1 force16=0 driver=0 hardware=640x480x32 "
            "software=320x240x32\n");
}

TEST_F(SetupDialogWindowTest, ModeChosenFromTheList) {
  Open();
  // The open list is a window of its own, with another beside it. It takes the keys once GTK has drawn
  // it: it maps the list, then takes the keyboard, then draws.
  const auto windows = [this] { return WindowsOfProcess(server_.display(), runner_.pid()); };
  const std::vector<unsigned long> closed = windows();
  Click(ID_MODE_LIST);
  ASSERT_TRUE(Eventually([&] {
    for (unsigned long window : windows())
      if (std::find(closed.begin(), closed.end(), window) == closed.end() &&
          Drawn(Screenshot(std::to_string(window), "setup_dialog_list")))
        return true;
    return false;
  })) << "the list did not open";
  ASSERT_EQ(server_.Xdotool("key Down Return"), 0);  // it opens on the chosen 640x480x32 entry
  ASSERT_TRUE(Eventually([&] { return windows() == closed; })) << "the list did not close";
  Click(ID_START);
  EXPECT_EQ(Result(),
            "showState=1 renderMode=1 windowed=0 sound=1 force16=0 driver=0 hardware=800x600x16 "
            "software=320x240x32\n");
}

TEST_F(SetupDialogWindowTest, EscapeEnterAndCloseRequestsDoNothing) {
  Open();
  ASSERT_EQ(server_.Xdotool("windowfocus --sync " + window_), 0);
  ASSERT_EQ(server_.Xdotool("key Escape Return KP_Enter"), 0);
  Click(ID_SOUND);  // focus on a check box: Enter must not act on it either
  ASSERT_EQ(server_.Xdotool("key Return Escape"), 0);
  ASSERT_TRUE(SendCloseRequest(server_.display(), std::stoul(window_)));
  Pause(500);
  EXPECT_TRUE(runner_.Running());
  Click(ID_EXIT);
  EXPECT_EQ(Result(),
            "showState=3 renderMode=1 windowed=0 sound=0 force16=0 driver=0 hardware=640x480x32 "
            "software=320x240x32\n");
}

TEST_F(SetupDialogWindowTest, DraggedAnywhereWithTheLeftButton) {
  Open();
  const int startX = geometry_.x, startY = geometry_.y;
  MoveTo(DialogPoint(geometry_, 177.5, 90));  // between the two group boxes
  ASSERT_EQ(server_.Xdotool("mousedown 1"), 0);
  ASSERT_EQ(server_.Xdotool("mousemove_relative --sync 30 20"), 0);
  ASSERT_EQ(server_.Xdotool("mousemove_relative --sync 30 20"), 0);
  ASSERT_EQ(server_.Xdotool("mouseup 1"), 0);
  Eventually([&] {  // the window follows once GTK gets to the motion
    ReadGeometry();
    return geometry_.x - startX == 60 && geometry_.y - startY == 40;
  });
  EXPECT_EQ(geometry_.x - startX, 60);
  EXPECT_EQ(geometry_.y - startY, 40);
  Click(ID_EXIT);
  EXPECT_EQ(Result().rfind("showState=3 ", 0), 0u);
}

TEST_F(SetupDialogWindowTest, DriverWithout3DKeepsHardwareOff) {
  // The first driver of this set has no 3D, so the dialog opens in software. The hardware mode
  // keeps its default in the output.
  Open({"--scripted", "add-on"});
  Click(ID_HARDWARE);  // disabled: nothing happens
  Click(ID_START);
  EXPECT_EQ(Result(),
            "showState=1 renderMode=0 windowed=0 sound=1 force16=0 driver=0 hardware=640x480x32 "
            "software=320x240x32\n");
}
}  // namespace
