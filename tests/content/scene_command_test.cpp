// `vrn scene dump` and `vrn scene check` as content authors run them: the built tool on generated files.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "formats/lwo_writer.h"
#include "formats/lws_text.h"
#include "tests/content/content_fixture.h"

namespace {
using formats::Envelope;
using formats::LwoBuilder;
using formats::LwsText;

// status is the tool's exit code, or -1 when it could not be started or did not exit normally. out
// holds standard output only.
struct ToolRun {
  int status;
  std::string out;
};

class SceneCommandTest : public ContentTest {
 protected:
  // The three scenes differ in outcome: good.lws loads without a message, warns.lws loads with a
  // warning because no MorphTarget line follows its Metamorph, and amiga.lws is refused for its
  // bare line feeds. If the tool is absent, the tests are skipped, not failed.
  void SetUp() override {
    const char* binary = std::getenv("VRN_BINARY_DIR");
    vrn_ = std::string(binary ? binary : ".") + "/tools/vrn";
    if (!std::filesystem::exists(vrn_)) GTEST_SKIP() << vrn_ << " is not built";
    Write("obj.lwo", LwoBuilder().SurfaceName("Skin").Square(0, 0).Square(2, 0).Build());
    LwsText scene = LwsText::Scene();
    scene.Line("FirstFrame 0").Line("LastFrame 30").Line("LoadObject obj.lwo");
    // X goes from 0 at frame 0 to 2 at frame 30, and the trailing 1 makes the second key linear,
    // so frame 15 lies at 1 in file units.
    scene.Block("ObjectMotion (unnamed)",
                Envelope{9, {{0, {0, 0, 0, 0, 0, 0, 1, 1, 1}}, {30, {2, 0, 0, 0, 0, 0, 1, 1, 1}, 1}}});
    scene.Line("ShadowOptions 7").Line("AddLight").Line("LightName Key").Line("ShadowType 0");
    Write("good.lws", scene.Text());
    Write("warns.lws",
          LwsText::Scene().Line("LoadObject obj.lwo").Line("Metamorph 1").Line("ShadowOptions 0").Text());
    Write("amiga.lws", std::string("LWSC\n1\n"));
  }
  // The command goes through a shell, which splits arguments at spaces. Standard error is thrown
  // away, so a message a test looks for must reach standard output.
  ToolRun Vrn(const std::string& arguments) {
    ToolRun run{-1, {}};
    FILE* pipe = popen((vrn_ + " " + arguments + " 2>/dev/null").c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
    const int status = pclose(pipe);
    // pclose returns a wait status, not the exit code, so the code has to be unpacked; a tool
    // killed by a signal has none and counts as -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
  }
  std::string Data() const { return "--data " + Path(""); }

 private:
  std::string vrn_;
};

TEST_F(SceneCommandTest, DumpPrintsTheSceneAsJson) {
  const ToolRun run = Vrn("scene dump " + Data() + " --frame 15 --envelope good.lws");
  ASSERT_EQ(run.status, 0) << run.out;
  const nlohmann::json json = nlohmann::json::parse(run.out);
  EXPECT_EQ(json["scene"], "good.lws");
  EXPECT_EQ(json["worldScale"], 32.0);  // not a scene of the show
  EXPECT_EQ(json["keyScale"], 128.0);
  EXPECT_EQ(json["objectCount"], 1);
  EXPECT_EQ(json["lightCount"], 1);
  // This scene has no camera lines, so the list begins at slot 1 and not with a camera in slot 0.
  EXPECT_EQ(json["entities"][0]["slot"], 1);
  EXPECT_EQ(json["entities"][0]["polygonCount"], 2);
  EXPECT_EQ(json["entities"][0]["channels"][0], 32.0);  // halfway along a linear key to 2 x 32
  EXPECT_EQ(json["entities"][0]["motion"]["keys"].size(), 2u);
  EXPECT_EQ(json["entities"][1]["name"], "Key");
  EXPECT_EQ(json["surfaces"][0]["name"], "Default");
  EXPECT_TRUE(json["messages"].empty());
}

TEST_F(SceneCommandTest, ShowScenesTakeTheShowsScales) {
  std::filesystem::create_directories(Path("d:/lumavo"));
  // The contents are those of good.lws, so only the path can account for 64 and 256 in place of 32
  // and 128.
  std::filesystem::copy_file(Path("good.lws"), Path("d:/lumavo/0_sceneTunnelAnim.lws"));
  const ToolRun run = Vrn("scene dump " + Data() + " d:/lumavo/0_sceneTunnelAnim.lws");
  ASSERT_EQ(run.status, 0);
  const nlohmann::json json = nlohmann::json::parse(run.out);
  EXPECT_EQ(json["worldScale"], 64.0);
  EXPECT_EQ(json["keyScale"], 256.0);
  // Scales given on the command line win over the ones the path would select.
  const ToolRun chosen =
      Vrn("scene dump " + Data() + " --world-scale 2 --key-scale 8 d:/lumavo/0_sceneTunnelAnim.lws");
  EXPECT_EQ(nlohmann::json::parse(chosen.out)["worldScale"], 2.0);
}

TEST_F(SceneCommandTest, CheckReportsEverySceneAndFailsOnErrors) {
  const ToolRun fine = Vrn("scene check " + Data() + " good.lws warns.lws");
  EXPECT_EQ(fine.status, 0) << fine.out;  // a warning is not an error
  EXPECT_NE(fine.out.find("good.lws: ok, 2 entities, 1 objects, 1 lights"), std::string::npos) << fine.out;
  EXPECT_NE(fine.out.find("warns.lws: ok"), std::string::npos);
  EXPECT_NE(fine.out.find("WARNING: WARNING! morph with no morph target!"), std::string::npos);
  // A scene that fails does not end the run: both bad files are reported, and one failure is
  // enough for exit code 1.
  const ToolRun failing = Vrn("scene check " + Data() + " good.lws amiga.lws absent.lws");
  EXPECT_EQ(failing.status, 1);
  EXPECT_NE(failing.out.find("amiga.lws: does not load; Scene::Load (error): AMIGA"), std::string::npos)
      << failing.out;
  EXPECT_NE(failing.out.find("absent.lws: does not load"), std::string::npos);
}

TEST_F(SceneCommandTest, CheckNamesTheFilesItCouldNotReadAndWhy) {
  std::vector<uint8_t> later = LwoBuilder().SurfaceName("Skin").Square(0, 0).Build();
  // An IFF file starts with FORM and a four-byte size, so the form type stands at offset 8.
  // Replacing it alone makes a valid object look like a later format.
  std::memcpy(later.data() + 8, "LWO2", 4);
  Write("later.lwo", later);
  Write("empty.lwo", std::string());
  Write("objects.lws", LwsText::Scene()
                           .Line("LoadObject later.lwo")
                           .Line("ShadowOptions 0")
                           .Line("LoadObject empty.lwo")
                           .Line("ShadowOptions 0")
                           .Line("LoadObject gone.lwo")
                           .Line("ShadowOptions 0")
                           .Text());
  // One run has to report all three objects, so the first unreadable file must not hide the next
  // two.
  const ToolRun run = Vrn("scene check --load-only " + Data() + " objects.lws");
  EXPECT_EQ(run.status, 1) << run.out;
  for (const char* part : {"later LightWave format (LWO2)", "File not found!", "object 'empty.lwo' is empty",
                           "object 'gone.lwo' is missing"})
    EXPECT_NE(run.out.find(part), std::string::npos) << part << " in " << run.out;
}

TEST_F(SceneCommandTest, UsageErrorsFail) {
  EXPECT_EQ(Vrn("scene dump").status, 1);
  EXPECT_EQ(Vrn("scene dump --frame").status, 1);
  EXPECT_EQ(Vrn("scene dump --mode sideways x.lws").status, 1);
  EXPECT_EQ(Vrn("scene dump " + Data() + " absent.lws").status, 1);
  EXPECT_EQ(Vrn("scene dump --data /no/such/archive.klx good.lws").status, 1);
  // An unknown subcommand gives 2, while a known one with bad options or unreadable input gives 1.
  EXPECT_EQ(Vrn("scene frobnicate").status, 2);
  EXPECT_EQ(Vrn("scene dump --help").status, 0);
}
}  // namespace
