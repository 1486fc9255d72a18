// Every LightWave file of Debian's assimp-testmodels package, as LightWave and other tools saved them.
// The LWOB objects load with the counts that walking their chunks by hand gives (PNTS size / 12, the
// POLS entries, the SRFS names); the objects and scenes of LightWave 6 and later load no further than
// their format allows and are reported by name, also by a failing `vrn scene check`. Skipped when the
// package is absent.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "content/entity.h"
#include "content/object_loader.h"
#include "content/scene.h"
#include "formats/lws_text.h"
#include "platform/whole_file.h"
#include "tests/content/content_fixture.h"

namespace {
const std::filesystem::path MODELS = "/usr/share/assimp/models";

std::string ReadAll(const std::filesystem::path& path) {
  return WholeFile<std::string>(path);
}

// The package's LightWave files: objects under LWO (.lwo, .lxo and the extensionless format probes) and
// scenes under LWS, in name order.
std::vector<std::filesystem::path> LightWaveFiles() {
  std::vector<std::filesystem::path> files;
  for (const char* folder : {"LWO", "LWS", "invalid"}) {
    if (!std::filesystem::exists(MODELS / folder)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(MODELS / folder)) {
      if (!entry.is_regular_file()) continue;
      const std::string extension = entry.path().extension().string();
      const bool probe = entry.path().filename() == "formatDetection";
      const bool lightWave = extension == ".lwo" || extension == ".lxo" || extension == ".lws";
      if ((lightWave || probe) && (std::string(folder) != "invalid" || extension == ".lwo"))
        files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

struct RealObject {
  const char* file;
  uint32_t filePoints, polygons, corners, surfaces;
  const char* firstSurface;
  uint32_t renderFlags;
  const char* messageCaption;  // the one message loading shows, or nullptr for none
};

// The LWOB objects of the package.
const RealObject LWOB_OBJECTS[] = {
    {"LWO/LWOB/ConcavePolygon.lwo", 64, 1, 66, 1, "test_Smoothing", SURF_GOURAUD, nullptr},
    // Its colour stage names an image on its author's disk: the stage is disabled and the surface ends
    // plain.
    {"LWO/LWOB/MappingModes/bluewithcylindrictexz.lwo", 8, 6, 24, 1, "Test", SURF_SOLID,
     "TEXLOAD Report (warning)"},
    {"LWO/LWOB/formatDetection", 24, 1, 24, 1, "Default", SURF_SOLID, nullptr},
    {"LWO/LWOB/sphere_with_mat_gloss_10pc.lwo", 266, 288, 48 * 3 + 240 * 4, 1, "Default", SURF_GOURAUD,
     nullptr},
    {"LWO/LWOB/sphere_with_mat_gloss_50pc.lwo", 266, 288, 48 * 3 + 240 * 4, 1, "Default", SURF_GOURAUD,
     nullptr},
};

class RealFilesTest : public ContentTest {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(MODELS / "LWO"))
      GTEST_SKIP() << MODELS << " not installed (assimp-testmodels)";
  }
  Entity& LoadObject(Scene& scene, const std::filesystem::path& path) {
    char name[256];
    std::snprintf(name, sizeof name, "%s", path.c_str());
    Entity& entity = *(scene.entities[++scene.entityCount] = new Entity());
    entity.kind = ENTITY_OBJECT;
    LWO::Load(scene, name, entity, LoadOptions{});
    return entity;
  }
};

class RealObjectTest : public RealFilesTest, public ::testing::WithParamInterface<RealObject> {};

TEST_P(RealObjectTest, CountsMatchTheFile) {
  const RealObject& object = GetParam();
  Entity& entity = LoadObject(NewScene(32.0f), MODELS / object.file);
  if (object.messageCaption) {
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, object.messageCaption);
  } else {
    EXPECT_TRUE(messages.empty()) << messages[0].caption << ": " << messages[0].text;
  }
  EXPECT_EQ(entity.pointCount, object.filePoints + BOX_CORNERS);
  EXPECT_EQ(entity.polygonCount, object.polygons);
  EXPECT_EQ(entity.cornerCount, object.corners);
  EXPECT_EQ(entity.surfaceCount, object.surfaces);
  ASSERT_GT(entity.polygonCount, 0u);
  EXPECT_STREQ(entity.polygons[0].surface->name, object.firstSurface);
  EXPECT_EQ(entity.polygons[0].surface->renderFlags, object.renderFlags);
  // Every corner names a point of the file, never a box corner.
  for (uint32_t c = 0; c < entity.cornerCount; ++c) EXPECT_LT(entity.corners[c] / 3, object.filePoints);
}

INSTANTIATE_TEST_SUITE_P(AssimpTestModels, RealObjectTest, ::testing::ValuesIn(LWOB_OBJECTS),
                         [](const ::testing::TestParamInfo<RealObject>& info) {
                           std::string name = info.param.file;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// Every other file: read as far as its format allows and reported by name, or an LWOB of the table.
TEST_F(RealFilesTest, EveryFileLoadsWithItsCountsOrIsReportedByName) {
  const std::vector<std::filesystem::path> files = LightWaveFiles();
  EXPECT_GE(files.size(), 58u);  // the package's 5 LWOB, 38 later objects, 14 scenes, 1 empty file
  for (const std::filesystem::path& path : files) {
    SCOPED_TRACE(path.string());
    const std::string head = ReadAll(path).substr(0, 12);
    const std::string relative = std::filesystem::relative(path, MODELS).string();
    messages.clear();
    warnings.clear();
    if (head.rfind("LWSC", 0) == 0) {
      Scene& scene = NewScene(32.0f);
      EXPECT_FALSE(scene.Load(path.c_str()));
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0].caption, "Scene::Load (error)");
      const size_t version = head.find_first_of("0123456789");
      if (version != std::string::npos && head[version] >= '3') {
        EXPECT_EQ(messages[0].text, "Scene '" + path.string() +
                                        "' is in a later LightWave format (scene version " + head[version] +
                                        "), which is not supported: it is not loaded.");
      } else {
        EXPECT_EQ(messages[0].text.rfind("AMIGA carriage return detected!", 0), 0u) << messages[0].text;
      }
      continue;
    }
    Scene& scene = NewScene(32.0f);
    Entity& entity = LoadObject(scene, path);
    if (head.size() < 12) {
      EXPECT_EQ(messages, (std::vector<ShownMessage>{{"File not found!", "LWO::Load() Error"}}));
      EXPECT_EQ(warnings, std::vector<std::string>{"LWO::Load(): object '" + path.string() + "' is empty"});
      continue;
    }
    const std::string form = head.substr(8, 4);
    if (form == "LWOB") {
      EXPECT_TRUE(std::any_of(std::begin(LWOB_OBJECTS), std::end(LWOB_OBJECTS),
                              [&](const RealObject& object) { return relative == object.file; }))
          << "an LWOB object the table does not list";
      continue;
    }
    ASSERT_TRUE(form == "LWO2" || form == "LXOB") << form;
    EXPECT_GT(entity.pointCount, BOX_CORNERS);
    EXPECT_EQ(entity.polygonCount, 0u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "LWO::Load() Error");
    EXPECT_EQ(messages[0].text, "Object '" + path.string() + "' is in a later LightWave format (" + form +
                                    "): only its points are read, not its polygons or surfaces.");
  }
}

// Each refused file also fails `vrn scene check`, which names it.
TEST_F(RealFilesTest, SceneCheckFailsOnEveryLaterFile) {
  const char* binary = std::getenv("VRN_BINARY_DIR");
  const std::string vrn = std::string(binary ? binary : ".") + "/tools/vrn";
  if (!std::filesystem::exists(vrn)) GTEST_SKIP() << vrn << " is not built";
  auto check = [&vrn](const std::string& scene) {
    std::string out;
    FILE* pipe = popen((vrn + " scene check --load-only " + scene + " 2>/dev/null").c_str(), "r");
    char buffer[4096];
    for (size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int status = pipe ? pclose(pipe) : -1;
    return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, out);
  };
  for (const std::filesystem::path& path : LightWaveFiles()) {
    SCOPED_TRACE(path.string());
    const std::string head = ReadAll(path).substr(0, 12);
    if (head.size() == 12 && head.substr(8, 4) == "LWOB") continue;
    std::string scene = path.string();
    if (head.rfind("LWSC", 0) != 0)
      scene =
          Write(path.filename().string() + ".lws",
                formats::LwsText::Scene().Line("LoadObject " + path.string()).Line("ShadowOptions 7").Text());
    const auto [status, out] = check(scene);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find(path.string()), std::string::npos) << out;
  }
}

TEST_F(RealFilesTest, ASceneWithBareLineFeedsIsRefusedAndLoadsOnceConverted) {
  const std::filesystem::path path = MODELS / "LWS/move_x_oldformat_56.lws";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " not installed (assimp-testmodels)";
  const std::string text = ReadAll(path);
  Scene& asSaved = NewScene();
  EXPECT_FALSE(asSaved.Load(path.c_str()));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].caption, "Scene::Load (error)");

  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  // The scene names its object relatively: point it at the package's copy.
  const std::string object = (MODELS / "LWS/simple_cube.lwo").string();
  for (size_t at = crlf.find("simple_cube.lwo"); at != std::string::npos;
       at = crlf.find("simple_cube.lwo", at + object.size()))
    crlf.replace(at, std::string("simple_cube.lwo").size(), object);
  messages.clear();
  Scene& converted = NewScene(32.0f);
  ASSERT_TRUE(converted.Load(Write("move_x.lws", crlf).c_str()));
  EXPECT_EQ(converted.objectCount, 1);
  EXPECT_EQ(converted.firstFrame, 0.0f);  // PreviewFirstFrame 0 wins over FirstFrame 1
  EXPECT_EQ(converted.lastFrame, 60.0f);
  EXPECT_EQ(converted.framesPerSecond, 30);
  ASSERT_NE(converted.entities[1], nullptr);
  EXPECT_EQ(converted.entities[1]->motion.keyCount, 3u);
  // Its object is a later one: the points are there, the author is told why nothing else is.
  EXPECT_EQ(converted.polygonTotal, 0u);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].caption, "LWO::Load() Error");
  // This later layout has no ShadowOptions line: the object block runs to the end of the text, so the
  // light and camera blocks after it are read as object lines.
  EXPECT_EQ(converted.lightCount, 0);
  EXPECT_EQ(converted.camera, nullptr);
}
}  // namespace
