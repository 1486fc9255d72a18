// The engine's vrn commands end to end on a small generated scene: `vrn render` draws pixels that follow
// from the scene's geometry and colours, `vrn scene queue` lists the committed polygons, `vrn track
// build` writes a track the player reads, and both it and `vrn scene check` name the frames the player's
// pools cannot hold.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "formats/lws_text.h"
#include "platform/whole_file.h"
#include "tests/capture/read_png.h"
#include "tests/engine/generated_scene.h"

namespace {
using formats::Envelope;
using formats::LwoBuilder;
using formats::LwoSurfChunk;
using formats::LwsText;
using formats::Still;

std::string Vrn() {
  return std::string(std::getenv("VRN_BINARY_DIR")) + "/tools/vrn";
}

// Runs a vrn command line; returns its exit status and leaves its standard output in `out`. A failing
// status is a test failure unless `mayFail`.
int RunVrn(const std::string& arguments, std::string* out = nullptr, bool mayFail = false) {
  FILE* pipe = popen((Vrn() + " " + arguments + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  std::string text;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  const int status = pclose(pipe);
  if (out) *out = text;
  if (status != 0 && !mayFail) ADD_FAILURE() << "vrn " << arguments << ":\n" << text;
  return status;
}

// A square facing the camera (clockwise seen from -z in LightWave's axes) of half-size h around the
// object's origin, in one solid, unlit surface.
std::vector<uint8_t> Square(float h, const char* surface, uint8_t r, uint8_t g, uint8_t b) {
  LwoBuilder object;
  object.SurfaceName(surface);
  object.Point(-h, -h, 0).Point(-h, h, 0).Point(h, h, 0).Point(h, -h, 0).Polygon({0, 1, 2, 3});
  object.Surface(LwoSurfChunk(surface).Colour(r, g, b));
  return object.Build();
}

// Camera at the origin with zoom 3.2: a point (x, y, z) lands at layout (320 + 768 x / z, 240 - 768 y / z).
// The red square (half-size 4 at z 20) covers layout x 166.4 .. 473.6, y 86.4 .. 393.6; the green one
// (half-size 1 at (2, 0, 10)) covers x 396.8 .. 550.4, y 163.2 .. 316.8, in front of the red one.
struct EngineTools : testing::Test {
  GeneratedFiles files;
  void SetUp() override {
    files.Write("far.lwo", Square(4, "Red", 200, 0, 0));
    files.Write("near.lwo", Square(1, "Green", 0, 200, 0));
    LwsText s = LwsText::Scene();
    s.Line("FirstFrame 0").Line("LastFrame 60").Line("FrameStep 1").Line("FramesPerSecond 25");
    s.Line("LoadObject far.lwo").Block("ObjectMotion (unnamed)", Still({0, 0, 20})).Line("ShadowOptions 7");
    s.Line("LoadObject near.lwo").Block("ObjectMotion (unnamed)", Still({2, 0, 10})).Line("ShadowOptions 7");
    s.Block("CameraMotion (unnamed)", Still({})).Line("ZoomFactor 3.2").Line("DepthOfField 0");
    s.Line("BackdropColor 10 20 40").Line("GridSize 1");
    files.Write("squares.lws", s.Text());
  }
  std::string Data() const {
    return "--data " + files.directory().string() + " --world-scale 1 --key-scale 128 ";
  }
};

TEST_F(EngineTools, RenderDrawsTheSquaresWhereTheirGeometryPutsThem) {
  const std::string out = (files.directory() / "frame.png").string();
  ASSERT_EQ(RunVrn("render " + Data() + "squares.lws --frame 10 --size 320x240 " + out), 0);
  const formats::Image image = ReadPng(out);
  ASSERT_EQ(image.width, 320);
  ASSERT_EQ(image.height, 240);
  struct Probe {
    int layoutX, layoutY;
    uint32_t colour;
  };
  for (const Probe& p : {Probe{10, 10, 0x0A1428}, Probe{320, 240, 0xC80000}, Probe{200, 100, 0xC80000},
                         Probe{430, 240, 0x00C800}, Probe{500, 200, 0x00C800}, Probe{600, 240, 0x0A1428},
                         Probe{320, 420, 0x0A1428}})
    EXPECT_EQ(image.At(p.layoutX / 2, p.layoutY / 2), p.colour)
        << "at layout " << p.layoutX << ", " << p.layoutY;
}

TEST_F(EngineTools, RenderSheetHoldsEveryFrame) {
  const std::string out = (files.directory() / "sheet.png").string();
  ASSERT_EQ(RunVrn("render " + Data() + "squares.lws --sheet 3x2 --size 64x48 " + out), 0);
  const formats::Image image = ReadPng(out);
  EXPECT_EQ(image.width, 3 * 64);
  EXPECT_EQ(image.height, 2 * 48);
  for (int cell = 0; cell < 6; ++cell)  // the still scene looks the same in every cell
    EXPECT_EQ(image.At((cell % 3) * 64 + 32, (cell / 3) * 48 + 24), 0xC80000u) << cell;
}

// Frame lists too long to make, or whose size overflows, are refused before anything is drawn.
TEST_F(EngineTools, RenderRefusesFrameListsItCannotMake) {
  struct Case {
    const char* frames;
    const char* error;
  };
  for (const Case& c : {Case{"--frames 1e17:1e17:1", "--frames names more than 100000 frames"},
                        Case{"--frames 0:60:0.0001", "--frames names more than 100000 frames"},
                        Case{"--frames 5:1:1", "--frames is FIRST:LAST:STEP"},
                        Case{"--sheet 65536x65536", "--sheet is COLSxROWS"},
                        Case{"--sheet 2000x1", "--sheet is COLSxROWS"}}) {
    std::string out;
    EXPECT_NE(RunVrn("render " + Data() + "squares.lws " + c.frames + " " + files.directory().string() + "/o",
                     &out, true),
              0)
        << c.frames;
    EXPECT_NE(out.find(c.error), std::string::npos) << c.frames << ": " << out;
  }
}

TEST_F(EngineTools, QueueListsTheCommittedPolygons) {
  std::string out;
  ASSERT_EQ(RunVrn("scene queue " + Data() + "squares.lws --frame 5", &out), 0);
  const nlohmann::json json = nlohmann::json::parse(out);
  ASSERT_EQ(json["polygonCount"], 2);
  const auto& far = json["polygons"][0];
  EXPECT_EQ(far["owner"], 1);
  EXPECT_EQ(far["surface"], "Red");
  EXPECT_EQ(far["blended"], false);
  EXPECT_EQ(far["key"], 20 * 128 + 0x40000000);
  ASSERT_EQ(far["vertices"].size(), 4u);
  EXPECT_FLOAT_EQ(far["vertices"][0]["x"].get<float>(), 320 - 153.6f);
  EXPECT_FLOAT_EQ(far["vertices"][0]["y"].get<float>(), 240 + 153.6f);
  EXPECT_FLOAT_EQ(far["vertices"][0]["z"].get<float>(), 20);
  EXPECT_EQ(json["polygons"][1]["surface"], "Green");
}

TEST_F(EngineTools, TrackBuildWritesATrackThePlayerAttaches) {
  const std::string track = (files.directory() / "squares.moa").string();
  std::string out;
  ASSERT_EQ(RunVrn("track build " + Data() + "squares.lws " + track, &out), 0);
  const auto bytes = WholeFile<std::vector<char>>(track);
  ASSERT_GE(bytes.size(), 32u + 2 * 4);
  EXPECT_EQ(std::string(bytes.data(), 4), "VMOA");
  // Two windows (frames 0..40 and 41..60), each listing both squares: count 2, polygons 0 and 1.
  EXPECT_EQ(bytes.size(), 32u + 2 * 6);
  EXPECT_EQ(bytes[32], 2);
  EXPECT_EQ(bytes[34], 0);
  EXPECT_EQ(bytes[36], 1);
  ASSERT_EQ(RunVrn("scene queue " + Data() + "squares.lws --frame 50", &out), 0);
  EXPECT_EQ(nlohmann::json::parse(out)["track"], true);
}

// 80 x 40 small squares facing the camera: all 3200 are seen while the grid stands at z 20 (frames 0 to
// 10), none once it has passed behind the camera (frame 11 on). The player's pools hold a third of the
// scene's polygons and a margin, 3200 / 3 + 1024 = 2090.
TEST_F(EngineTools, CheckAndTrackBuildNameTheFramesThePoolsCannotHold) {
  LwoBuilder grid;
  grid.SurfaceName("Cell");
  uint16_t point = 0;
  for (int row = 0; row < 40; ++row)
    for (int column = 0; column < 80; ++column, point += 4) {
      const float x = -8 + 0.2f * column, y = -4 + 0.2f * row, h = 0.08f;
      grid.Point(x - h, y - h, 0).Point(x - h, y + h, 0).Point(x + h, y + h, 0).Point(x + h, y - h, 0);
      grid.Polygon({point, uint16_t(point + 1), uint16_t(point + 2), uint16_t(point + 3)});
    }
  grid.Surface(LwoSurfChunk("Cell").Colour(200, 200, 0));
  files.Write("grid.lwo", grid.Build());
  LwsText s = LwsText::Scene();
  s.Line("FirstFrame 0").Line("LastFrame 20").Line("FrameStep 1").Line("FramesPerSecond 25");
  s.Line("LoadObject grid.lwo");
  s.Block("ObjectMotion (unnamed)", Envelope{9,
                                             {{0, {0, 0, 20, 0, 0, 0, 1, 1, 1}, 1},
                                              {10, {0, 0, 20, 0, 0, 0, 1, 1, 1}, 1},
                                              {11, {0, 0, -50, 0, 0, 0, 1, 1, 1}, 1}}});
  s.Line("ShadowOptions 7");
  s.Block("CameraMotion (unnamed)", Still({}))
      .Line("ZoomFactor 3.2")
      .Line("DepthOfField 0")
      .Line("GridSize 1");
  files.Write("grid.lws", s.Text());

  for (const std::string command : {"scene check ", "track build "}) {
    std::string out;
    const int status = system((Vrn() + " " + command + Data() + "grid.lws > out.txt 2>&1").c_str());
    out = WholeFile<std::string>("out.txt");
    EXPECT_EQ(WEXITSTATUS(status), command == "scene check " ? 1 : 3) << command << out;
    for (const char* frame : {"frame 0 ", "frame 5.5 ", "frame 10 "})
      EXPECT_NE(out.find(std::string("grid.lws: ") + frame + "overflows the pools: 3200 polygons of 2090"),
                std::string::npos)
          << command << frame << out;
    EXPECT_EQ(out.find("frame 12 overflows"), std::string::npos) << command << out;
    EXPECT_NE(out.find("frames overflow the pools (at most 3200 polygons of 2090"), std::string::npos) << out;
  }
  EXPECT_TRUE(std::filesystem::exists(files.directory() / "grid.moa"));  // the track is written all the same
}

// A floor under the camera is cut by the near plane and fills the frame below the horizon.
TEST_F(EngineTools, CheckNamesTheFramesANearCutPolygonFills) {
  LwoBuilder floor;
  floor.SurfaceName("Floor");
  floor.Point(-50, -2, -50).Point(-50, -2, 50).Point(50, -2, 50).Point(50, -2, -50).Polygon({0, 1, 2, 3});
  floor.Surface(LwoSurfChunk("Floor").Colour(90, 90, 90));
  files.Write("floor.lwo", floor.Build());
  LwsText s = LwsText::Scene();
  s.Line("FirstFrame 0").Line("LastFrame 2").Line("FrameStep 1").Line("FramesPerSecond 25");
  s.Line("LoadObject floor.lwo").Block("ObjectMotion (unnamed)", Still({})).Line("ShadowOptions 7");
  s.Block("CameraMotion (unnamed)", Still({}))
      .Line("ZoomFactor 3.2")
      .Line("DepthOfField 0")
      .Line("GridSize 1");
  files.Write("floor.lws", s.Text());
  std::string out;
  EXPECT_EQ(RunVrn("scene check " + Data() + "floor.lws", &out), 0);  // reported, not a failure
  EXPECT_NE(out.find("floor.lws: frame 1.5: a polygon cut by the near plane covers 44% of the frame"),
            std::string::npos)
      << out;
  EXPECT_EQ(RunVrn("scene check --near-cut 0.5 " + Data() + "floor.lws", &out), 0);
  EXPECT_EQ(out.find("near plane"), std::string::npos) << out;
}

TEST_F(EngineTools, FramesOutsideTheSceneAreRefused) {
  std::string out;
  EXPECT_NE(system((Vrn() + " render " + Data() + "squares.lws --frame 60 x.png >/dev/null 2>&1").c_str()),
            0);
  EXPECT_NE(system((Vrn() + " scene queue " + Data() + "squares.lws --frame -1 >/dev/null 2>&1").c_str()), 0);
}
}  // namespace
