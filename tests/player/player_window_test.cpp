// The lumavo program itself on an X server of the test's own, with SDL's dummy audio driver: the setup
// dialog clicked with xdotool, the show's window and what it draws (screenshots kept under
// $VRN_BINARY_DIR/artifacts/), Escape, closing the window, Alt+Enter, "ExiT", a missing data file, and
// no display at all. The whole timeline is tested through the library (show_sequence_test).

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
#include "tests/install/installed_tree.h"
#include "tests/player/test_show.h"

namespace {
constexpr char SHOW_WINDOW[] = "BRAXEN/QUILMOR' Lumavo [from OLDUR]";

void Pause(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// A screenshot's pixels, three bytes red, green, blue each, rows top to bottom.
struct Picture {
  int width = 0, height = 0;
  std::string rgb;

  uint32_t At(int x, int y) const {
    const size_t i = 3 * (static_cast<size_t>(y) * width + x);
    if (i + 3 > rgb.size()) return 0xFFFFFFFF;
    const auto byte = [this](size_t k) { return static_cast<uint32_t>(static_cast<uint8_t>(rgb[k])); };
    return byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
  }
  // Pixels of the rows [top, bottom) that are not `colour`, give or take the device's rounding of a
  // clear colour (one step per channel).
  int CountOther(uint32_t colour, int top, int bottom) const {
    int other = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < width; ++x) other += !Near(At(x, y), colour);
    return other;
  }
  static bool Near(uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16})
      if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 1) return false;
    return true;
  }
  int Drawn() const { return CountOther(TEST_BACKDROP, 0, height); }
};

class PlayerWindowTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.Start(screen_)) << "Xvfb did not start"; }

  // Starts lumavo (the build's, unless another `player` is named) in `directory`, with `arguments` (already
  // quoted for the shell) and with what it prints on
  // both streams collected. The user's data directory is an empty one, so that it finds no show the user
  // may have installed; the system's stay, for GTK finds its own files there.
  void StartPlayer(const std::filesystem::path& directory, std::string player = "",
                   const std::string& arguments = "") {
    if (player.empty()) player = std::string(std::getenv("VRN_BINARY_DIR")) + "/driver/lumavo";
    const std::string nowhere = ShellWord((directory / "no-data").string());
    // The variables are set in the shell, over the test's own environment (a shell keeps the last of two
    // settings of one variable). The OpenGL driver that the display enumeration probes leaks as SDL
    // unloads it, where a leak report can no longer name it: leaks are not looked for here. The show's
    // own memory is leak-checked through the library (show_sequence_test, display_switch_test,
    // show_memory_test); every other sanitizer report still fails the run.
    const std::string command = "cd " + ShellWord(directory.string()) + " && DISPLAY=" + server_.display() +
                                " XDG_DATA_HOME=" + nowhere +
                                " SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 exec " +
                                ShellWord(player) + " " + arguments + " 2>&1";
    ASSERT_TRUE(player_.Start({"sh", "-c", command}));
  }

  // Clicks a control of the setup dialog where the template puts it.
  void ClickDialog(int32_t id) {
    const ScreenPoint centre = ControlCentre(server_.GeometryOf(dialog_), id);
    ASSERT_EQ(
        server_.Xdotool("mousemove --sync " + std::to_string(centre.x) + " " + std::to_string(centre.y)), 0);
    ASSERT_EQ(server_.Xdotool("click 1"), 0);
  }

  // The window titled `title`, waiting for it.
  std::string TitledWindow(const std::string& title) {
    const unsigned long window = WaitForTitledWindow(server_.display(), title, 60);
    EXPECT_NE(window, 0u) << "no window " << title << "; the player said: " << player_.output();
    return window ? std::to_string(window) : "";
  }

  // The dialog of the player just started, waiting for it.
  void OpenDialog() {
    const unsigned long window = WaitForWindowOfProcess(server_.display(), player_.pid(), 60);
    ASSERT_NE(window, 0u) << "no dialog; the player said: " << player_.output();
    dialog_ = std::to_string(window);
  }

  // Through the dialog into the show, windowed in software unless asked otherwise: its window once it
  // shows.
  std::string StartShow(bool windowed = true, bool software = true) {
    OpenDialog();
    if (software) ClickDialog(ID_SOFTWARE);
    if (windowed) ClickDialog(ID_FULLSCREEN);
    ClickDialog(ID_START);
    return TitledWindow(SHOW_WINDOW);
  }

  void Keys(const std::string& window, const std::string& keys) {
    ASSERT_EQ(server_.Xdotool("windowfocus --sync " + window), 0);
    ASSERT_EQ(server_.Xdotool("key " + keys), 0);
  }

  // A screenshot of `window` ("root": the whole screen), kept as an artefact.
  Picture Screenshot(const std::string& window, const std::string& name) {
    if (window.empty()) return {};  // import would wait for a click on a window
    const std::filesystem::path artifacts =
        std::filesystem::path(std::getenv("VRN_BINARY_DIR")) / "artifacts";
    std::filesystem::create_directories(artifacts);
    const std::string file = (artifacts / (name + ".png")).string();
    EXPECT_EQ(RunCommand("DISPLAY=" + server_.display() + " import -window " + window + " " + file), 0);
    Picture picture;
    std::string size;
    EXPECT_EQ(RunCommand("identify -format '%w %h' " + file, &size), 0);
    std::istringstream(size) >> picture.width >> picture.height;
    EXPECT_EQ(RunCommand("convert " + file + " -depth 8 rgb:-", &picture.rgb), 0);
    return picture;
  }

  // Screenshots of `window` until one shows what `done` looks for (tried every half second for half a
  // minute: a loaded machine may take seconds to draw, or to rebuild the display); the last one.
  template <typename Done>
  Picture SettledScreenshot(const std::string& window, const std::string& name, Done done) {
    Picture picture;
    Eventually([&] { return done(picture = Screenshot(window, name)); }, 30, 500);
    return picture;
  }
  // The first picture of `window` in which the test show's box and backdrop both are.
  Picture ShowScreenshot(const std::string& window, const std::string& name) {
    return SettledScreenshot(window, name, [](const Picture& picture) {
      return picture.Drawn() > 500 && picture.Drawn() < picture.width * picture.height / 2;
    });
  }

  // A window manager on the test's server, for what only a window manager does: full screen.
  void StartWindowManager() {
    ASSERT_TRUE(windowManager_.Start({"openbox"}, {"DISPLAY=" + server_.display()}));
    std::string check;
    for (int tries = 0; tries < 100 && check.find("window id") == std::string::npos; ++tries) {
      Pause(50);
      check.clear();
      RunCommand("DISPLAY=" + server_.display() + " xprop -root _NET_SUPPORTING_WM_CHECK", &check);
    }
    ASSERT_NE(check.find("window id"), std::string::npos) << "openbox did not start: " << check;
  }

  // Waits for the player to end: its exit status, or -1 when it had to be killed.
  int Exit(int seconds = 30) { return player_.Wait(seconds); }

  std::string screen_ = "1024x768x24";
  PrivateXvfb server_;
  ChildProcess windowManager_;  // declared before the player, so that it goes after it
  ChildProcess player_;
  std::string dialog_;
};

TEST_F(PlayerWindowTest, TheShowDrawsInItsWindowAndEscapeEndsIt) {
  TestShow data;
  StartPlayer(data.directory());
  const std::string window = StartShow();
  const WindowGeometry geometry = server_.GeometryOf(window);
  EXPECT_EQ(geometry.width, 320);  // the software mode the dialog offers first: 320 x 240
  EXPECT_EQ(geometry.height, 240);
  const Picture picture = ShowScreenshot(window, "player_window");
  EXPECT_EQ(picture.width, 320);
  EXPECT_GT(picture.Drawn(), 500) << "the box is not in the picture";
  EXPECT_LT(picture.Drawn(), 320 * 240 / 2) << "the backdrop is not in the picture";
  EXPECT_TRUE(player_.Running());
  Keys(window, "Escape");
  EXPECT_EQ(Exit(), 0) << player_.output();
  EXPECT_EQ(player_.output(), "");
}

// The class the window manager groups windows by, as xprop prints it: "lumavo", "lumavo".
std::string WindowClass(const std::string& display, const std::string& window) {
  std::string value;
  RunCommand("DISPLAY=" + display + " xprop -id " + window + " WM_CLASS", &value);
  const size_t equals = value.find(" = ");
  return equals == std::string::npos ? value : value.substr(equals + 3, value.find('\n') - equals - 3);
}

TEST_F(PlayerWindowTest, TheInstalledPlayerPlaysTheInstalledShowFromAnotherDirectory) {
  const std::filesystem::path prefix = InstallBuild();
  ASSERT_FALSE(prefix.empty());
  const std::filesystem::path elsewhere = TestDirectory("elsewhere");
  StartPlayer(elsewhere, (prefix / "bin/lumavo").string());
  OpenDialog();
  // Both windows carry the class the menu entry names, so that a dock shows them under its icon.
  const std::string entry = FileText(prefix / "share/applications/lumavo.desktop");
  const size_t key = entry.find("\nStartupWMClass=");
  ASSERT_NE(key, std::string::npos);
  const std::string wmClass = entry.substr(key + 16, entry.find('\n', key + 1) - key - 16);
  const std::string expected = "\"" + wmClass + "\", \"" + wmClass + "\"";
  EXPECT_EQ(WindowClass(server_.display(), dialog_), expected);

  ClickDialog(ID_SOFTWARE);
  ClickDialog(ID_FULLSCREEN);
  ClickDialog(ID_START);  // "SCARE ME MAAAN!"
  const std::string window = TitledWindow(SHOW_WINDOW);
  ASSERT_FALSE(window.empty());
  EXPECT_EQ(WindowClass(server_.display(), window), expected);
  const auto drawn = [](const Picture& picture) {
    return picture.CountOther(picture.At(0, 0), 0, picture.height) > picture.width * picture.height / 20;
  };
  EXPECT_TRUE(drawn(SettledScreenshot(window, "installed_player", drawn)))
      << "the show's first scene is not in the picture";
  EXPECT_TRUE(player_.Running());
  Keys(window, "Escape");
  EXPECT_EQ(Exit(), 0) << player_.output();
  std::filesystem::remove_all(elsewhere);
  std::filesystem::remove_all(prefix);
}

TEST_F(PlayerWindowTest, TheDataOptionPlaysTheNamedShowFromAnyDirectory) {
  TestShow data;
  const std::filesystem::path elsewhere = TestDirectory("elsewhere");
  StartPlayer(elsewhere, "", "--data " + ShellWord(data.archive().string()));
  const std::string window = StartShow();
  EXPECT_GT(ShowScreenshot(window, "player_data_option").Drawn(), 500)
      << "the test show's box is not in the picture";
  Keys(window, "Escape");
  EXPECT_EQ(Exit(), 0) << player_.output();
  std::filesystem::remove_all(elsewhere);
}

TEST_F(PlayerWindowTest, TheDialogsHardwareChoicePlaysToo) {
  TestShow data;
  StartPlayer(data.directory());
  const std::string window = StartShow(true, false);  // where OpenGL is missing the dialog keeps software
  EXPECT_GT(ShowScreenshot(window, "player_window_hardware").Drawn(), 500) << "the box is not in the picture";
  EXPECT_TRUE(player_.Running());
  Keys(window, "Escape");
  EXPECT_EQ(Exit(), 0) << player_.output();
}

// Both rasterizers, for everything that takes the display down or rebuilds it.
enum class Mode { SOFTWARE, HARDWARE };
std::string ModeName(const testing::TestParamInfo<Mode>& info) {
  return info.param == Mode::SOFTWARE ? "software" : "hardware";
}

class PlayerModeTest : public PlayerWindowTest, public testing::WithParamInterface<Mode> {
 protected:
  bool software() const { return GetParam() == Mode::SOFTWARE; }
  const char* name() const { return software() ? "software" : "hardware"; }
};

// The window manager's close button, Alt+F4 and SIGTERM all end the show at once and cleanly: in the
// hardware mode the device and its textures go before the window they draw in (a sanitizer build stops
// with an error on any use of the freed window).
enum class Close { REQUEST, ALT_F4, SIGNAL };
struct CloseCase {
  Mode mode;
  Close way;
};
class PlayerCloseTest : public PlayerWindowTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(PlayerCloseTest, ClosingTheWindowEndsTheShow) {
  TestShow data;
  StartPlayer(data.directory());
  const std::string window = StartShow(true, GetParam().mode == Mode::SOFTWARE);
  Pause(500);
  switch (GetParam().way) {
    case Close::REQUEST:
      ASSERT_TRUE(SendCloseRequest(server_.display(), std::stoul(window)));
      break;
    case Close::ALT_F4:
      Keys(window, "alt+F4");
      break;
    case Close::SIGNAL:
      ASSERT_EQ(kill(player_.pid(), SIGTERM), 0);
      break;
  }
  EXPECT_EQ(Exit(), 0) << player_.output();
}

std::string CloseName(const testing::TestParamInfo<CloseCase>& info) {
  static const char* const ways[] = {"close_request", "alt_f4", "sigterm"};
  return std::string(info.param.mode == Mode::SOFTWARE ? "software_" : "hardware_") +
         ways[static_cast<int>(info.param.way)];
}

INSTANTIATE_TEST_SUITE_P(
    BothModes, PlayerCloseTest,
    testing::Values(CloseCase{Mode::SOFTWARE, Close::REQUEST}, CloseCase{Mode::SOFTWARE, Close::ALT_F4},
                    CloseCase{Mode::SOFTWARE, Close::SIGNAL}, CloseCase{Mode::HARDWARE, Close::REQUEST},
                    CloseCase{Mode::HARDWARE, Close::ALT_F4}, CloseCase{Mode::HARDWARE, Close::SIGNAL}),
    CloseName);

// What keeps `screen` from showing a 4:3 frame on a 5:4 screen of 1280 x 1024 as it should be: scaled
// to 1280 x 960, with black bars of 32 rows above and below; empty when nothing does.
std::string LetterboxFault(const Picture& screen) {
  if (screen.width != 1280 || screen.height != 1024)
    return "a screen of " + std::to_string(screen.width) + " x " + std::to_string(screen.height);
  if (screen.CountOther(0x000000, 0, 32) != 0 || screen.CountOther(0x000000, 992, 1024) != 0)
    return "the bars above and below are not black";
  if (!Picture::Near(screen.At(0, 32), TEST_BACKDROP) || !Picture::Near(screen.At(1279, 991), TEST_BACKDROP))
    return "the frame's corners are not the backdrop";
  const int drawn = screen.CountOther(TEST_BACKDROP, 32, 992);
  if (drawn <= 20000) return "the box is not in the picture";
  if (drawn >= 1280 * 960 / 2) return "the backdrop is not in the picture";
  return "";
}

// Full screen needs a window manager; a 5:4 screen shows how a 4:3 frame is fitted, in both modes the
// same way: the desktop keeps its mode.
class PlayerFullScreenTest : public PlayerModeTest {
 protected:
  void SetUp() override {
    screen_ = "1280x1024x24";
    PlayerModeTest::SetUp();
    StartWindowManager();
  }

  // What keeps the whole screen from showing the show letterboxed, once the switch to full screen has
  // had the time to settle; a screenshot of it is kept as NAME.
  std::string FullScreenFault(const std::string& name) {
    return LetterboxFault(SettledScreenshot(
        "root", name, [](const Picture& screen) { return LetterboxFault(screen).empty(); }));
  }
};

TEST_P(PlayerFullScreenTest, AltEnterSwitchesToFullScreenAndBackAndTheShowGoesOn) {
  TestShow data;
  StartPlayer(data.directory());
  std::string window = StartShow(true, software());
  ShowScreenshot(window, std::string("player_window_before_") + name());  // the show is on
  const WindowGeometry before = server_.GeometryOf(window);
  Keys(window, "alt+Return");
  EXPECT_EQ(FullScreenFault(std::string("player_fullscreen_") + name()), "");
  EXPECT_TRUE(player_.Running());
  window = TitledWindow(SHOW_WINDOW);
  Keys(window, "alt+Return");
  // Back where it was, give or take the window manager's frame, which SDL does not always know of yet
  // when the window leaves full screen. The window takes its size back before its place, and SDL may
  // make it anew on the way: looked for again until it is back.
  const auto back = [&before](const WindowGeometry& after) {
    return std::abs(after.x - before.x) <= 32 && std::abs(after.y - before.y) <= 32 &&
           after.width == before.width && after.height == before.height;
  };
  WindowGeometry after;
  Eventually([&] {
    window = TitledWindow(SHOW_WINDOW);
    return server_.FindGeometry(window, &after) && back(after);
  });
  EXPECT_TRUE(back(after)) << "at " << after.x << ", " << after.y << " with " << after.width << " x "
                           << after.height << " instead of " << before.x << ", " << before.y << " with "
                           << before.width << " x " << before.height;
  EXPECT_TRUE(player_.Running());
  EXPECT_GT(ShowScreenshot(window, std::string("player_window_again_") + name()).Drawn(), 500);
  Keys(window, "Escape");
  EXPECT_EQ(Exit(), 0) << player_.output();
}

TEST_P(PlayerFullScreenTest, AFullScreenStartPlaysToo) {
  TestShow data;
  StartPlayer(data.directory());
  StartShow(false, software());
  EXPECT_EQ(FullScreenFault(std::string("player_fullscreen_start_") + name()), "");
  EXPECT_TRUE(player_.Running());
  // SDL may have made the window anew to take it full screen: look for it again.
  Keys(TitledWindow(SHOW_WINDOW), "Escape");
  EXPECT_EQ(Exit(), 0) << player_.output();
}

INSTANTIATE_TEST_SUITE_P(BothModes, PlayerFullScreenTest, testing::Values(Mode::SOFTWARE, Mode::HARDWARE),
                         ModeName);

TEST_F(PlayerWindowTest, ExitInTheDialogEndsAtOnceWithoutAWindow) {
  TestShow data;
  StartPlayer(data.directory());
  OpenDialog();
  ClickDialog(ID_EXIT);
  EXPECT_EQ(Exit(10), 0) << player_.output();
  EXPECT_EQ(player_.output(), "");
  EXPECT_FALSE(HasTitledWindow(server_.display(), SHOW_WINDOW));
}

TEST_F(PlayerWindowTest, AMissingOrUnreadableDataFileIsReportedAndNothingElseOpens) {
  for (const char* data : {"", "not an archive, only text"}) {
    SCOPED_TRACE(*data ? "not an archive" : "missing");
    const std::filesystem::path directory = TestDirectory("data");
    if (*data) std::ofstream(directory / "lumavo.klx") << data;
    const size_t earlier = player_.output().size();  // what the previous case's run printed
    StartPlayer(directory);
    const std::string box = TitledWindow("'Lumavo.Klx'");
    Pause(300);
    if (!*data) Screenshot(box, "player_missing_data");
    EXPECT_EQ(ViewableTitles(server_.display()), std::vector<std::string>{"'Lumavo.Klx'"})
        << "no dialog and no show window, only the message";
    Keys(box, "Return");
    EXPECT_EQ(Exit(10), 1) << "a show that cannot play is a failure";
    EXPECT_EQ(player_.output().substr(earlier), "'Lumavo.Klx': Data file is Missing!\n");
    std::filesystem::remove_all(directory);
  }
}

TEST(PlayerWithoutDisplayTest, SaysSoOnOneLineAndFails) {
  TestShow data;
  const std::string player = std::string(std::getenv("VRN_BINARY_DIR")) + "/driver/lumavo";
  std::string output;
  const int status = RunCommand("cd " + ShellWord(data.directory().string()) +
                                    " && env -u DISPLAY -u WAYLAND_DISPLAY " + ShellWord(player) + " 2>&1",
                                &output);
  EXPECT_NE(status, 0);
  EXPECT_EQ(output.rfind("lumavo: no display to show on: ", 0), 0u) << output;
  EXPECT_EQ(output.find('\n'), output.size() - 1) << output;
}
}  // namespace
