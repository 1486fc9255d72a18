/*
 * Builds a miniature show in memory, packs it into an archive inside a directory of the running
 * test's own, and lets a test mount that archive. The TestShow constructor does all the writing,
 * so Mount only has to open the finished file. Mounting goes through the global dataArchive, which
 * every TestShow in the process shares, so two must not be mounted at once. The destructor undoes
 * both steps, mount first and directory second.
 */
#include "tests/player/test_show.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>

#include "archive/data_archive.h"
#include "formats/xm_writer.h"
#include "show/mesh/shapes.h"
#include "show/scenes/scene_kit.h"
#include "show/scenes/show_scenes.h"

using formats::WriteXm;
using formats::XmInstrument;
using formats::XmModule;
using formats::XmNote;
using formats::XmPattern;

namespace {
// Half the box's edge: it spans -0.8 to 0.8 on each axis.
constexpr float BOX_SIZE = 0.8f;

show::LwsScene BoxScene(const std::string& object, show::Envelope motion) {
  show::LwsScene scene;
  scene.lastFrame = TEST_SCENE_FRAMES;
  scene.framesPerSecond = TEST_SCENE_RATE;
  show::LwsObject box;
  box.file = object;
  box.motion = std::move(motion);
  scene.Add(box);
  scene.lights.push_back({});
  scene.ambientIntensity = 0.5;
  scene.camera.motion = show::Still({0, 0, -6});
  scene.backdropRed = (TEST_BACKDROP >> 16) & 0xFF;
  scene.backdropGreen = (TEST_BACKDROP >> 8) & 0xFF;
  scene.backdropBlue = TEST_BACKDROP & 0xFF;
  return scene;
}

// Stores the box in `files` and returns the key that BoxScene puts into the scene, so each name
// needs to be distinct.
std::string Box(show::ShowFiles& files, const std::string& name, uint8_t r, uint8_t g, uint8_t b) {
  const show::Mesh mesh = show::MakeBox({-BOX_SIZE, -BOX_SIZE, -BOX_SIZE}, {BOX_SIZE, BOX_SIZE, BOX_SIZE});
  return show::AddObject(files, "test/" + name, mesh, {show::FlatSurface(name, r, g, b)});
}

show::ShowFiles TestShowFiles() {
  show::ShowFiles files;
  show::BuildDefaultImages(files);
  // Only x differs between the two keys: -2 at frame 0, 2 at frame 60. Tests compare the drawn box
  // with TestBoxX, so both ends are taken from it.
  const show::Envelope slide =
      show::Motion({{0, {TestBoxX(0), 0, 0, 30, 20, 0}, 1},
                    {TEST_SCENE_FRAMES, {TestBoxX(TEST_SCENE_FRAMES), 0, 0, 30, 20, 0}, 1}});
  show::AddScene(files, "d:/lumavo/0_sceneTunnelAnim.lws",
                 BoxScene(Box(files, "yellow", 250, 210, 40), slide));
  show::AddScene(files, "d:/lumavo/1_ZomBie.lws",
                 BoxScene(Box(files, "red", 230, 40, 40), show::Still({0, 0, 0, 45, 30, 0})));
  show::AddScene(files, "d:/lumavo/2_LogoLUMAVO.lws", BoxScene(Box(files, "blue", 60, 90, 250), slide));
  // Sparks carry state from frame to frame and draw on the show's random stream.
  show::LwsScene hills = BoxScene(Box(files, "white", 240, 240, 240), slide);
  show::LwsObject fountain;
  fountain.file = show::AddObject(files, "test/fountain[SPARK_]",
                                  show::MakeBox({-0.1f, -0.1f, -0.1f}, {0.1f, 0.1f, 0.1f}),
                                  {show::FlatSurface("spark", 255, 160, 60)});
  fountain.motion = show::Still({0, -1, 0, 0, 0, 0, 2.0, 2.0, 2.0});
  hills.Add(fountain);
  show::AddScene(files, "d:/lumavo/3_colline.lws", hills);
  show::LwsScene foggy = BoxScene(Box(files, "green", 40, 220, 60), show::Still({0, 0, 0, 20, 40, 0}));
  // The 10, 20, 40 are the bytes of TEST_BACKDROP written out; a change to that constant must be
  // repeated here.
  foggy.fog = show::LwsFog{1, 10, 20, 40, 2.0, 12.0};
  show::AddScene(files, "d:/lumavo/4_SceneChampi.lws", foggy);
  files.Add("d:/lumavo/bgm/mush.mo3", TestMusicModule());
  return files;
}
}  // namespace

// Call this only while a test runs, since current_test_info() is null otherwise. The process id
// keeps parallel runs apart, and clearing first removes leftovers from an earlier process with the
// same id.
std::filesystem::path TestDirectory(const char* purpose) {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() /
      (std::string("vrn_player_") + purpose + "_" + info->test_suite_name() + "_" + info->name() + "_" +
       std::to_string(::getpid()));
  std::filesystem::remove_all(directory);
  std::filesystem::create_directories(directory);
  return directory;
}

TestShow::TestShow() : directory_(TestDirectory("show")) {
  DataArchive writer;
  EXPECT_EQ(writer.Create(archive().c_str()), ARCHIVE_OK);
  const show::ShowFiles files = TestShowFiles();
  for (const auto& [key, bytes] : files.Files())
    EXPECT_TRUE(writer.AddEntry(key.c_str(), bytes.data(), static_cast<uint32_t>(bytes.size()))) << key;
  EXPECT_EQ(writer.Close(), ARCHIVE_OK);
}

TestShow::~TestShow() {
  if (mounted_) {
    dataArchive.Close();
    dataArchive.mounted = false;
  }
  std::filesystem::remove_all(directory_);
}

void TestShow::Mount() {
  // A failed ASSERT returns here, leaving mounted_ false, so the destructor then leaves
  // dataArchive alone.
  ASSERT_TRUE(dataArchive.Mount(archive().c_str()));
  mounted_ = true;
}

std::vector<uint8_t> TestMusicModule() {
  XmInstrument tone;
  tone.name = "tone";
  // A period is 64 samples, so the 256 hold four whole ones and the loop joins without a jump.
  for (int i = 0; i < 256; ++i)
    tone.sample.push_back(static_cast<int16_t>(12000 * std::sin(2 * 3.14159265 * i / 64)));
  tone.loopStart = 0;
  tone.loopLength = 256;
  XmPattern pattern;
  pattern.rows = 16;
  pattern.cells.resize(16);
  // Notes fall on rows 0, 4, 8 and 12, with second arguments 0, 2, 4 and 6.
  for (int row = 0; row < 16; row += 4) pattern.cells[row] = {XmNote(4, row / 4 * 2), 1, 0, 0, 0};
  XmModule module;
  module.name = "test";
  module.channels = 1;
  module.orders = {0, 0, 0, 0};
  module.patterns = {pattern};
  module.instruments = {tone};
  return WriteXm(module);
}
