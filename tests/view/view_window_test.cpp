// vrn view as its users run it, on a generated scene in a window of an X server of the test's own:
// keys and clicks through xdotool, the window's picture through ImageMagick, compared with what
// `vrn render` draws of the same frame. Every wait is for a condition (a title, a file, a picture).

#include <gtest/gtest.h>
#include <signal.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/capture/run_vrn.h"
#include "tests/display/child_process.h"
#include "tests/display/private_xvfb.h"
#include "tests/engine/generated_scene.h"
#include "tests/player/test_show.h"
#include "tests/view/default_images.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr int WIDTH = 320, HEIGHT = 240;
constexpr auto PATIENCE = std::chrono::seconds(60);  // a loaded machine is slow, never this slow

std::string Quoted(const std::string& text) {
  return "'" + text + "'";
}

// Pixels as 0xRRGGBB, rows top to bottom.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  bool operator==(const Picture&) const = default;
  // Whether rows [top, bottom) of both pictures are the same.
  bool RowsEqual(const Picture& other, int top, int bottom) const {
    return width == other.width && std::equal(pixels.begin() + top * width, pixels.begin() + bottom * width,
                                              other.pixels.begin() + top * width);
  }
};

Picture ReadPicture(const std::string& file) {
  Picture picture;
  std::string size, rgb;
  if (RunCommand("identify -format '%w %h' " + Quoted(file), &size) != 0) return picture;
  std::istringstream(size) >> picture.width >> picture.height;
  RunCommand("convert " + Quoted(file) + " -depth 8 rgb:-", &rgb);
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    picture.pixels.push_back(uint32_t(uint8_t(rgb[i])) << 16 | uint32_t(uint8_t(rgb[i + 1])) << 8 |
                             uint8_t(rgb[i + 2]));
  return picture;
}

// The mean difference per channel of two pictures of one size, taken over blocks of 8 x 8 pixels
// averaged: texture filtering moves single pixels, not what a block shows.
double BlockDifference(const Picture& a, const Picture& b) {
  constexpr int BLOCK = 8;
  double sum = 0;
  int blocks = 0;
  for (int top = 0; top + BLOCK <= a.height; top += BLOCK)
    for (int left = 0; left + BLOCK <= a.width; left += BLOCK, ++blocks)
      for (int shift : {0, 8, 16}) {
        int difference = 0;
        for (int y = top; y < top + BLOCK; ++y)
          for (int x = left; x < left + BLOCK; ++x)
            difference += int(a.pixels[size_t(y) * a.width + x] >> shift & 0xFF) -
                          int(b.pixels[size_t(y) * b.width + x] >> shift & 0xFF);
        sum += std::abs(difference) / double(BLOCK * BLOCK);
      }
  return blocks ? sum / (3.0 * blocks) : 0;
}

// Keeps `picture` as $VRN_BINARY_DIR/artifacts/NAME.png, for a look at what a test saw.
void Keep(const Picture& picture, const std::string& name) {
  const std::filesystem::path artifacts = std::filesystem::path(std::getenv("VRN_BINARY_DIR")) / "artifacts";
  std::filesystem::create_directories(artifacts);
  const std::filesystem::path raw = artifacts / (name + ".rgb");
  std::ofstream out(raw, std::ios::binary);
  for (uint32_t p : picture.pixels) out.put(char(p >> 16)).put(char(p >> 8)).put(char(p));
  out.close();
  RunCommand("convert -size " + std::to_string(picture.width) + "x" + std::to_string(picture.height) +
             " -depth 8 rgb:" + Quoted(raw.string()) + " " + Quoted((artifacts / (name + ".png")).string()));
  std::filesystem::remove(raw);
}

class ViewWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Start("1024x768x24")) << "Xvfb did not start";
    std::filesystem::create_directories(scratch_);
    PanningSceneOptions options;
    options.lastFrame = 40;
    options.extras = true;  // sparks: their flight is what an inexact replay would change first
    scene_ = WritePanningScene(files_, options);
    // The flare and spark images, so that the sparks show which quarter of their image each one drew.
    WriteDefaultImages(files_.directory());
  }

  // Starts vrn view on the generated scene's directory, or on `data` when given.
  void Start(const std::vector<std::string>& arguments, const std::string& data = "") {
    // What the desktop libraries keep until the end is not reported; a leak of ours still fails the run.
    const char* source = std::getenv("VRN_SOURCE_DIR");
    const std::string suppressions = source ? std::string(source) + "/tests/lsan.supp" : "";
    std::string command =
        "DISPLAY=" + server_.display() + " LSAN_OPTIONS=suppressions=" + Quoted(suppressions) +
        " SDL_AUDIODRIVER=dummy exec " + Quoted(std::string(std::getenv("VRN_BINARY_DIR")) + "/tools/vrn") +
        " view --data " + Quoted(data.empty() ? files_.directory().string() : data) + " --size " +
        std::to_string(WIDTH) + "x" + std::to_string(HEIGHT);
    for (const std::string& argument : arguments) {
      command += ' ';  // not " " + Quoted(...), on which GCC 12 warns falsely (-Wrestrict)
      command += Quoted(argument);
    }
    ASSERT_TRUE(view_.Start({"sh", "-c", command + " 2>&1"}));
    const auto end = Clock::now() + PATIENCE;
    while (window_.empty() && Clock::now() < end) {
      std::string found;
      if (Xdo("search --onlyvisible --name '^vrn view'", &found) == 0)
        window_ = found.substr(0, found.find('\n'));
      if (window_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_FALSE(window_.empty()) << "no window; vrn view said: " << (view_.Wait(1), view_.output());
  }

  void TearDown() override {
    // Asked to end as a desktop asks (SDL turns SIGTERM into a quit event): a key sent with xdotool at
    // the very end now and then left X's BadWindow error on a SendEvent and the previewer's exit status 1.
    if (view_.Running()) kill(view_.pid(), SIGTERM);
    std::filesystem::remove_all(scratch_);
    if (view_.pid() > 0) {
      EXPECT_EQ(view_.Wait(30), 0) << "vrn view said: " << view_.output();
    }
  }

  // xdotool's errors come with its output, not onto the test's own.
  int Xdo(const std::string& arguments, std::string* output = nullptr) {
    std::string said;
    const int status =
        RunCommand("DISPLAY=" + server_.display() + " timeout 30 xdotool " + arguments + " 2>&1", &said);
    if (output) *output = said;
    return status;
  }
  void Keys(const std::string& keys) {
    std::string said;
    ASSERT_EQ(Xdo("key --window " + window_ + " " + keys, &said), 0) << said;
  }
  // A drag with the left button from (x0, y0) to (x1, y1) of the window.
  void Drag(int x0, int y0, int x1, int y1) {
    const std::string at = " --window " + window_ + " ";
    ASSERT_EQ(Xdo("mousemove" + at + std::to_string(x0) + " " + std::to_string(y0) + " mousedown" + at + "1"),
              0);
    ASSERT_EQ(Xdo("mousemove" + at + std::to_string(x1) + " " + std::to_string(y1) + " mouseup" + at + "1"),
              0);
  }
  // The title once it has stopped changing: a frame step or a pause reaches the title a frame late.
  std::string SettledTitle() {
    std::string title = Title(), before;
    while (title != before) {
      before = title;
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      title = Title();
    }
    return title;
  }

  std::string Title() {
    std::string title;
    Xdo("getwindowname " + window_, &title);
    return title.substr(0, title.find('\n'));
  }
  // Waits for the title to hold `part`.
  void WaitForTitle(const std::string& part) {
    const auto end = Clock::now() + PATIENCE;
    while (Title().find(part) == std::string::npos && Clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ASSERT_NE(Title().find(part), std::string::npos) << "the title is " << Title();
  }

  Picture Screenshot() {
    const std::string file = (scratch_ / "window.png").string();
    if (RunCommand("DISPLAY=" + server_.display() + " import -window " + window_ + " " + Quoted(file)) != 0)
      return {};
    Picture picture = ReadPicture(file);
    std::filesystem::remove(file);
    return picture;
  }
  // Takes screenshots until one meets `done`; the last one.
  template <typename Done>
  Picture WaitForPicture(Done done) {
    const auto end = Clock::now() + PATIENCE;
    Picture picture = Screenshot();
    while (!done(picture) && Clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      picture = Screenshot();
    }
    return picture;
  }
  Picture WaitForPicture(const Picture& expected) {
    return WaitForPicture([&](const Picture& p) { return p == expected; });
  }

  // Frames `first` to `last` of the show's 25-per-second grid as a capture presents them.
  std::vector<Picture> CaptureShow(const TestShow& show, int first, int last) {
    const std::filesystem::path frames = scratch_ / "frames";
    auto seconds = [](int frame) { return std::to_string(frame * 40 / 1000.0); };
    const VrnResult capture =
        RunVrn({"capture", "--data", show.archive().string(), "--size",
                std::to_string(WIDTH) + "x" + std::to_string(HEIGHT), "--fps", "25", "--from", seconds(first),
                "--to", seconds(last + 1), "--png", frames.string(), "--partial", "--quiet"});
    EXPECT_EQ(capture.status, 0) << capture.errors;
    std::vector<Picture> pictures;
    for (int frame = 0; frame <= last - first; ++frame) {
      char name[16];
      std::snprintf(name, sizeof name, "%05d.png", frame);
      pictures.push_back(ReadPicture((frames / name).string()));
    }
    std::filesystem::remove_all(frames);
    return pictures;
  }

  Picture Render(int frame, const std::string& mode = "software") {
    const std::string file = (scratch_ / ("render-" + std::to_string(frame) + ".png")).string();
    // The reference is vrn render's picture, not its memory (its own tests check that): leak checking
    // stays off, as its tracer trips over the hardware path's OpenGL threads at exit.
    std::string output;
    const int status = RunCommand(
        "ASAN_OPTIONS=detect_leaks=0 " + Quoted(std::string(std::getenv("VRN_BINARY_DIR")) + "/tools/vrn") +
            " render --data " + Quoted(files_.directory().string()) + " --size " + std::to_string(WIDTH) +
            "x" + std::to_string(HEIGHT) + " --mode " + mode + " " + Quoted(scene_) + " --frame " +
            std::to_string(frame) + " " + Quoted(file) + " 2>&1",
        &output);
    EXPECT_EQ(status, 0) << output;
    Picture picture = ReadPicture(file);
    std::filesystem::remove(file);
    return picture;
  }

  void WriteRow(uint8_t red, uint8_t green, uint8_t blue) {
    formats::LwoBuilder row;
    row.SurfaceName("Boxes");
    uint16_t point = 0;
    for (int i = 0; i < 12; ++i) point = AddBox(row, point, -55.0f + 10.0f * i, 0, 30, 3);
    row.Surface(formats::LwoSurfChunk("Boxes").Colour(red, green, blue).Float("VDIF", 1.0f).Flags(0x0004));
    Replace("row.lwo", row.Build());
  }
  // Writes the file beside and renames it over, as editors save.
  void Replace(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path path = files_.directory() / name,
                                temporary = files_.directory() / (name + ".new");
    std::ofstream(temporary, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::filesystem::rename(temporary, path);
  }

  PrivateXvfb server_;
  GeneratedFiles files_;
  // Pictures of the test's own, outside the data the previewer watches.
  const std::filesystem::path scratch_ = files_.directory().string() + "_pictures";
  std::string scene_;
  ChildProcess view_;
  std::string window_;
};

TEST_F(ViewWindowTest, ShowsTheRenderedFrameAndStepsBackToItExactly) {
  Start({"--frame", "10", scene_});
  WaitForTitle("frame 10 - software");
  Keys("h");  // the head-up text and the timeline off: the frame alone fills the window
  const Picture frame10 = Render(10);
  EXPECT_EQ(WaitForPicture(frame10), frame10);
  Keys("Right");
  WaitForTitle("frame 11");
  EXPECT_EQ(WaitForPicture(Render(11)), Render(11));
  Keys("Left");
  WaitForTitle("frame 10");
  EXPECT_EQ(WaitForPicture(frame10), frame10) << "going back replays the frame a straight play gives";
}

TEST_F(ViewWindowTest, TheTimelineMiddleShowsTheMiddleFrame) {
  Start({"--frame", "3", scene_});
  WaitForTitle("frame 3 -");
  // Frames 0 to 39 along the window's width: its middle pixel stands for frame 20.
  ASSERT_EQ(Xdo("mousemove --window " + window_ + " " + std::to_string(WIDTH / 2) + " " +
                std::to_string(HEIGHT - 3)),
            0);
  ASSERT_EQ(Xdo("click --window " + window_ + " 1"), 0);
  WaitForTitle("frame 20 -");
  Keys("h");
  const Picture frame20 = Render(20);
  EXPECT_EQ(WaitForPicture(frame20), frame20);
}

TEST_F(ViewWindowTest, TabSwitchesTheRasterizerAtTheSameFrame) {
  Start({"--frame", "12", scene_});
  WaitForTitle("frame 12 - software");
  Keys("h");
  const Picture rendered = Render(12), renderedHardware = Render(12, "hardware");
  const Picture software = WaitForPicture(rendered);
  ASSERT_EQ(software, rendered);
  Keys("Tab");
  WaitForTitle("frame 12 - hardware");
  const Picture hardware = WaitForPicture(renderedHardware);
  EXPECT_EQ(hardware, renderedHardware) << "the frame `vrn render --mode hardware` draws";
  // The two rasterizers differ by their filtering alone (the backdrop's texture is smoothed in
  // hardware): the same shapes in nearly the same colours.
  EXPECT_NE(hardware, software);
  EXPECT_LT(BlockDifference(software, hardware), 10.0);
  Keys("Tab");
  WaitForTitle("frame 12 - software");
  EXPECT_EQ(WaitForPicture(rendered), rendered) << "and back";
}

TEST_F(ViewWindowTest, TabWhilePlayingKeepsTheSparksInFlight) {
  Start({"--frame", "12", scene_});
  WaitForTitle("frame 12 -");
  Keys("h space");  // playing on
  const auto end = Clock::now() + PATIENCE;
  while (Title().find("frame 12 -") != std::string::npos && Clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  Keys("space");
  const std::string title = SettledTitle();
  const int paused = std::stoi(title.substr(title.find("frame ") + 6));
  Keys("Tab");
  WaitForTitle("frame " + std::to_string(paused) + " - hardware");
  const Picture hardware = Render(paused, "hardware");
  EXPECT_EQ(WaitForPicture(hardware), hardware) << "the frame `vrn render --mode hardware` draws";
  Keep(hardware, "view_tab_hardware");
  Keys("Right");
  WaitForTitle("frame " + std::to_string(paused + 1) + " - hardware");
  const Picture next = Render(paused + 1, "hardware");
  EXPECT_EQ(WaitForPicture(next), next) << "the sparks fly on from where they were";
  Keys("Tab");
  WaitForTitle("frame " + std::to_string(paused + 1) + " - software");
  const Picture software = Render(paused + 1);
  EXPECT_EQ(WaitForPicture(software), software) << "and back in software";
  Keep(software, "view_tab_software");
}

TEST_F(ViewWindowTest, F12WritesTheFrameBesideTheData) {
  Start({"--frame", "7", scene_});
  WaitForTitle("frame 7 -");
  Keys("w F12 shift+F12");  // the wireframe on: only the second file has it
  const std::filesystem::path plain = files_.directory() / "vrn-view-panning-7.png";
  const std::filesystem::path overlaid = files_.directory() / "vrn-view-panning-7-overlays.png";
  const auto end = Clock::now() + PATIENCE;
  while (!std::filesystem::exists(overlaid) && Clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  ASSERT_TRUE(std::filesystem::exists(plain));
  ASSERT_TRUE(std::filesystem::exists(overlaid));
  const Picture frame7 = Render(7);
  EXPECT_EQ(ReadPicture(plain.string()), frame7);
  EXPECT_NE(ReadPicture(overlaid.string()), frame7);
}

TEST_F(ViewWindowTest, AChangedFileReloadsAndABrokenOneKeepsThePicture) {
  Start({"--frame", "5", scene_});
  WaitForTitle("frame 5 -");
  Keys("h");
  const Picture before = WaitForPicture(Render(5));
  ASSERT_EQ(before, Render(5));
  WriteRow(40, 60, 230);  // the row of boxes turns blue
  const Picture blue = Render(5);
  ASSERT_NE(blue, before);
  EXPECT_EQ(WaitForPicture(blue), blue);
  EXPECT_NE(Title().find("frame 5 -"), std::string::npos) << "the reload returns to the same frame";

  Replace("panning.lws", std::vector<uint8_t>{'n', 'o', 't', ' ', 'a', ' ', 's', 'c', 'e', 'n', 'e', '\n'});
  Keep(Screenshot(), "view_reload_blue");
  WaitForTitle("load failed");
  // The message stands at the top; below it the last good picture stays.
  const int message = 13;
  const Picture broken = WaitForPicture([&](const Picture& p) { return !p.RowsEqual(blue, 0, message); });
  EXPECT_FALSE(broken.RowsEqual(blue, 0, message)) << "no message";
  EXPECT_TRUE(broken.RowsEqual(blue, message, HEIGHT));
  Keep(broken, "view_reload_broken");
}
TEST_F(ViewWindowTest, TheFreeCameraLeavesTheScenesOwnFramesAlone) {
  // Frames with sparks in flight before the camera: a look that moved them on would show.
  constexpr int FIRST = 19;
  auto frame = [](int n) { return "frame " + std::to_string(n) + " -"; };
  Start({"--frame", std::to_string(FIRST), scene_});
  WaitForTitle(frame(FIRST));
  Keys("h");
  const Picture first = Render(FIRST), second = Render(FIRST + 1), third = Render(FIRST + 2);
  ASSERT_EQ(WaitForPicture(first), first);
  Keys("c");
  Drag(100, 100, 180, 140);
  Keys("Right");
  WaitForTitle(frame(FIRST + 1));
  const Picture outside = WaitForPicture([&](const Picture& p) { return p != first && p != second; });
  EXPECT_NE(outside, second) << "the free camera looks from elsewhere";
  Keys("c");
  EXPECT_EQ(WaitForPicture(second), second) << "back on the scene's camera, the frame a straight play gives";
  // Looked at from elsewhere and back on one frame, with no step between: the scene plays on as before.
  Keys("c");
  Drag(100, 100, 60, 120);
  ASSERT_EQ(Xdo("click --window " + window_ + " 4 click --window " + window_ + " 4"), 0);  // dolly in
  WaitForPicture([&](const Picture& p) { return p != second; });
  Keys("c");
  EXPECT_EQ(WaitForPicture(second), second);
  Keys("Right");
  WaitForTitle(frame(FIRST + 2));
  EXPECT_EQ(WaitForPicture(third), third) << "the free camera's looks moved no spark on";
  Keep(third, "view_free_camera_back");
}
TEST_F(ViewWindowTest, TheShowStepsOnItsGridAndBackExactly) {
  TestShow show;
  Start({"--show", "--frame", "30"}, show.archive().string());
  WaitForTitle("show - frame 30 -");
  Keys("Right");
  WaitForTitle("show - frame 31 -");
  Keys("Left F12");
  WaitForTitle("show - frame 30 -");
  const Picture captured = CaptureShow(show, 30, 30)[0];  // presented 1.2 seconds into the show
  const std::filesystem::path shot = show.directory() / "vrn-view-show-30.png";
  const auto end = Clock::now() + PATIENCE;
  while (!std::filesystem::exists(shot) && Clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(ReadPicture(shot.string()), captured);
}

TEST_F(ViewWindowTest, TheShowsFreeCameraLooksAndComesBack) {
  TestShow show;
  Start({"--show", "--frame", "30"}, show.archive().string());
  WaitForTitle("show - frame 30 -");
  Keys("h");
  const std::vector<Picture> captured = CaptureShow(show, 30, 31);
  const Picture &frame30 = captured[0], &frame31 = captured[1];
  ASSERT_EQ(WaitForPicture(frame30), frame30);
  Keys("c");
  Drag(100, 100, 200, 150);
  const Picture outside = WaitForPicture([&](const Picture& p) { return p != frame30; });
  EXPECT_NE(outside, frame30) << "the free camera looks from elsewhere";
  Keep(outside, "view_show_free_camera");
  Keys("c");
  EXPECT_EQ(WaitForPicture(frame30), frame30) << "back on the scene's camera";
  Keys("Right");
  WaitForTitle("show - frame 31 -");
  EXPECT_EQ(WaitForPicture(frame31), frame31);
}

// Frames of the show that stand while the free camera looks at them: one of a segment that updates its
// scene before the clock moves on, and one with sparks in flight.
class ShowStandingFrameTest : public ViewWindowTest, public testing::WithParamInterface<int> {};

TEST_P(ShowStandingFrameTest, TheFreeCamerasLookIsThatOfAPlayToTheFrameThroughIt) {
  const int frame = GetParam();
  auto title = [](int n) { return "show - frame " + std::to_string(n) + " -"; };
  TestShow show;
  Start({"--show", "--frame", std::to_string(frame)}, show.archive().string());
  WaitForTitle(title(frame));
  Keys("h");
  const std::vector<Picture> captured = CaptureShow(show, frame, frame + 1);
  const Picture &straight = captured[0], &next = captured[1];
  ASSERT_EQ(WaitForPicture(straight), straight);
  Keys("c");
  Drag(100, 100, 200, 150);
  const Picture first = WaitForPicture([&](const Picture& p) { return p != straight; });
  ASSERT_NE(first, straight) << "the free camera looks from elsewhere";
  // A second look from the frame as it stood, not from the first look's end. Each move is waited for on
  // its own: a picture taken between the turn and the dolly is not the look.
  Drag(100, 100, 60, 120);
  const Picture turned = WaitForPicture([&](const Picture& p) { return p != straight && p != first; });
  ASSERT_NE(turned, first);
  ASSERT_EQ(Xdo("click --window " + window_ + " 4"), 0);  // dolly in
  const Picture looked = WaitForPicture([&](const Picture& p) { return p != turned; });
  ASSERT_NE(looked, turned);
  Keep(looked, "view_show_standing_look_" + std::to_string(frame));
  // Back a frame plays the show again from its start, and on to this one through the same eye.
  Keys("Left");
  WaitForTitle(title(frame - 1));
  Keys("Right");
  WaitForTitle(title(frame));
  EXPECT_EQ(WaitForPicture(looked), looked) << "the look the show's play to the frame gives";
  Keys("c");
  EXPECT_EQ(WaitForPicture(straight), straight) << "back on the scene's camera";
  Keys("Right");
  WaitForTitle(title(frame + 1));
  EXPECT_EQ(WaitForPicture(next), next) << "the looks moved nothing of the show on";
}

INSTANTIATE_TEST_SUITE_P(Segments, ShowStandingFrameTest, testing::Values(950, 1300),
                         [](const testing::TestParamInfo<int>& info) {
                           return info.param < 1125 ? "UpdatedBeforeTheClock" : "SparksInFlight";
                         });

TEST_F(ViewWindowTest, EscapeQuitsAndTheWindowGoes) {
  Start({"--frame", "3", scene_});
  WaitForTitle("frame 3 -");
  // The key going down quits: a key-up sent after it would find the window gone (X BadWindow).
  std::string said;
  ASSERT_EQ(Xdo("keydown --window " + window_ + " Escape", &said), 0) << said;
  EXPECT_EQ(view_.Wait(30), 0) << "vrn view said: " << view_.output();
  std::string found;
  EXPECT_NE(Xdo("search --name '^vrn view'", &found), 0) << "a window stays: " << found;
}

TEST_F(ViewWindowTest, TheShowsLogHasEachGroupsLoadWarnings) {
  TestShow show;
  const std::filesystem::path data = scratch_ / "show";
  const VrnResult extract = RunVrn({"archive", "extract", show.archive().string(), "-C", data.string()});
  ASSERT_EQ(extract.status, 0) << extract.errors;
  // The files come out under the archive's lower-case names, which the show's own spelling finds.
  const std::filesystem::path scenes = data / "d:" / "lumavo";
  const std::string missing = "red.lwo";  // the object of the first group's second scene
  ASSERT_TRUE(std::filesystem::remove(scenes / "objects" / "test" / missing));
  Start({"--show", "--frame", "30"}, data.string());
  WaitForTitle("show - frame 30 -");
  Keys("l");
  Keep(WaitForPicture([](const Picture&) { return true; }), "view_show_log");
  ASSERT_EQ(kill(view_.pid(), SIGTERM), 0);
  ASSERT_EQ(view_.Wait(30), 0) << view_.output();
  const size_t said = view_.output().find("group 1: ");
  ASSERT_NE(said, std::string::npos) << view_.output();
  EXPECT_NE(view_.output().find(missing, said), std::string::npos) << view_.output();
}
}  // namespace
