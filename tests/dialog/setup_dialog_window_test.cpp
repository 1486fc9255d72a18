// The setup dialog as the viewer meets it: a real GTK window on an X server of the test's own, clicked
// and typed at with xdotool where the template puts its controls.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "resources/setup_dialog_template.h"
#include "tests/dialog/close_request.h"
#include "tests/display/child_process.h"
#include "tests/display/private_xvfb.h"

namespace {
constexpr int SCREEN_WIDTH = 1024, SCREEN_HEIGHT = 768;
constexpr int CLOSED_LIST_HEIGHT = 13;  // dialog units of a drop-down list before it opens

const DialogControl& TemplateControl(int32_t id) {
  for (const DialogControl& control : setupDialogTemplate.controls) {
    if (control.id == id) return control;
  }
  ADD_FAILURE() << "no control " << id;
  return setupDialogTemplate.controls.front();
}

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
    std::string found;
    ASSERT_EQ(Xdo("search --sync --onlyvisible --pid " + std::to_string(runner_.pid()), &found), 0);
    window_ = found.substr(0, found.find('\n'));
    ReadGeometry();
  }

  void ReadGeometry() {
    std::string shell;
    ASSERT_EQ(Xdo("getwindowgeometry --shell " + window_, &shell), 0);
    std::istringstream lines(shell);
    for (std::string line; std::getline(lines, line);) {
      const size_t equals = line.find('=');
      if (equals == std::string::npos) continue;
      const std::string name = line.substr(0, equals);
      const int value = std::atoi(line.c_str() + equals + 1);
      if (name == "X") x_ = value;
      if (name == "Y") y_ = value;
      if (name == "WIDTH") width_ = value;
      if (name == "HEIGHT") height_ = value;
    }
  }

  int Xdo(const std::string& arguments, std::string* output = nullptr) {
    return RunCommand("DISPLAY=" + server_.display() + " timeout 30 xdotool " + arguments, output);
  }

  // A point of the dialog given in dialog units, on the screen.
  void MoveTo(double unitsX, double unitsY) {
    const int screenX = x_ + static_cast<int>(unitsX * width_ / setupDialogTemplate.width);
    const int screenY = y_ + static_cast<int>(unitsY * height_ / setupDialogTemplate.height);
    ASSERT_EQ(Xdo("mousemove --sync " + std::to_string(screenX) + " " + std::to_string(screenY)), 0);
  }

  void Click(int32_t id) {
    const DialogControl& control = TemplateControl(id);
    const int height =
        control.kind == DialogControlKind::DROP_DOWN_LIST ? CLOSED_LIST_HEIGHT : control.height;
    MoveTo(control.x + control.width / 2.0, control.y + height / 2.0);
    ASSERT_EQ(Xdo("click 1"), 0);
  }

  // What the program printed once the dialog ended.
  std::string Result() {
    EXPECT_EQ(runner_.Wait(60), 0);
    return runner_.output();
  }

  std::string WindowProperty(const char* name) {
    std::string value;
    RunCommand("DISPLAY=" + server_.display() + " xprop -id " + window_ + " " + name, &value);
    return value;
  }

  PrivateXvfb server_;
  ChildProcess runner_;
  std::string window_;
  int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
};

TEST_F(SetupDialogWindowTest, UndecoratedCentredAboveAndShowsItsControls) {
  Open();
  // Dialog units of an 8-point font: about one and a half pixels across, one and a half down.
  EXPECT_NEAR(width_, setupDialogTemplate.width * 1.5, setupDialogTemplate.width * 0.25);
  EXPECT_NEAR(height_, setupDialogTemplate.height * 1.5, setupDialogTemplate.height * 0.25);
  EXPECT_NEAR(x_, (SCREEN_WIDTH - width_) / 2, 1);
  EXPECT_NEAR(y_, (SCREEN_HEIGHT - height_) / 2, 1);
  EXPECT_NE(WindowProperty("_NET_WM_STATE").find("_NET_WM_STATE_ABOVE"), std::string::npos);
  EXPECT_NE(WindowProperty("_MOTIF_WM_HINTS").find("= 0x2, 0x0, 0x0"), std::string::npos);

  Pause(500);  // let the first frame be drawn
  const std::filesystem::path artifacts = std::filesystem::path(std::getenv("VRN_BINARY_DIR")) / "artifacts";
  std::filesystem::create_directories(artifacts);
  const std::string screenshot = (artifacts / "setup_dialog.png").string();
  ASSERT_EQ(RunCommand("DISPLAY=" + server_.display() + " import -window " + window_ + " " + screenshot), 0);
  std::string facts;
  ASSERT_EQ(RunCommand("identify -format '%w %h %k' " + screenshot, &facts), 0);
  int shotWidth = 0, shotHeight = 0, colours = 0;
  std::istringstream(facts) >> shotWidth >> shotHeight >> colours;
  EXPECT_EQ(shotWidth, width_);
  EXPECT_EQ(shotHeight, height_);
  EXPECT_GT(colours, 16) << "the dialog looks empty: " << screenshot;

  Click(ID_EXIT);
  EXPECT_EQ(Result().rfind("showState=3 ", 0), 0u);
}

TEST_F(SetupDialogWindowTest, StartsWithTheChosenSettings) {
  Open();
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
  EXPECT_EQ(Result(),
            "showState=1 renderMode=1 windowed=0 sound=1 force16=0 driver=0 hardware=640x480x32 "
            "software=320x240x32\n");
}

TEST_F(SetupDialogWindowTest, ModeChosenFromTheList) {
  Open();
  Click(ID_MODE_LIST);
  Pause(500);  // the list opens on the chosen 640x480x32 entry
  ASSERT_EQ(Xdo("key Down Return"), 0);
  Pause(200);
  Click(ID_START);
  EXPECT_EQ(Result(),
            "showState=1 renderMode=1 windowed=0 sound=1 force16=0 driver=0 hardware=800x600x16 "
            "software=320x240x32\n");
}

TEST_F(SetupDialogWindowTest, EscapeEnterAndCloseRequestsDoNothing) {
  Open();
  ASSERT_EQ(Xdo("windowfocus --sync " + window_), 0);
  ASSERT_EQ(Xdo("key Escape Return KP_Enter"), 0);
  Click(ID_SOUND);  // focus on a check box: Enter must not act on it either
  ASSERT_EQ(Xdo("key Return Escape"), 0);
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
  const int startX = x_, startY = y_;
  MoveTo(177.5, 90);  // between the two group boxes
  ASSERT_EQ(Xdo("mousedown 1"), 0);
  ASSERT_EQ(Xdo("mousemove_relative --sync 30 20"), 0);
  ASSERT_EQ(Xdo("mousemove_relative --sync 30 20"), 0);
  ASSERT_EQ(Xdo("mouseup 1"), 0);
  Pause(300);
  ReadGeometry();
  EXPECT_EQ(x_ - startX, 60);
  EXPECT_EQ(y_ - startY, 40);
  Click(ID_EXIT);
  EXPECT_EQ(Result().rfind("showState=3 ", 0), 0u);
}

TEST_F(SetupDialogWindowTest, DriverWithout3DKeepsHardwareOff) {
  Open({"--scripted", "add-on"});
  Click(ID_HARDWARE);  // disabled: nothing happens
  Click(ID_START);
  EXPECT_EQ(Result(),
            "showState=1 renderMode=0 windowed=0 sound=1 force16=0 driver=0 hardware=640x480x32 "
            "software=320x240x32\n");
}
}  // namespace
