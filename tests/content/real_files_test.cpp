// Objects and scenes as LightWave and other tools saved them, from Debian's assimp-testmodels package.
// assimp itself (5.2) cannot import these LWOB files ("Unable to build a valid node graph"), so the
// expected counts come from walking their chunks by hand: PNTS size / 12, the POLS entries, the SRFS
// names. Skipped when the package is absent.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "content/entity.h"
#include "content/object_loader.h"
#include "content/scene.h"
#include "tests/content/content_fixture.h"

namespace {
const std::filesystem::path MODELS = "/usr/share/assimp/models";

struct RealObject {
  const char* file;
  uint32_t filePoints, polygons, corners, surfaces;
  const char* firstSurface;
  uint32_t renderFlags;
};

class RealObjectTest : public ContentTest, public ::testing::WithParamInterface<RealObject> {};

TEST_P(RealObjectTest, CountsMatchTheFile) {
  const RealObject& object = GetParam();
  const std::filesystem::path path = MODELS / object.file;
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " not installed (assimp-testmodels)";
  Scene& scene = NewScene(32.0f);
  char name[256];
  std::snprintf(name, sizeof name, "%s", path.c_str());
  Entity* entity = new Entity();
  scene.entities[++scene.entityCount] = entity;
  LWO::Load(scene, name, *entity, LoadOptions{});
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(entity->pointCount, object.filePoints + BOX_CORNERS);
  EXPECT_EQ(entity->polygonCount, object.polygons);
  EXPECT_EQ(entity->cornerCount, object.corners);
  EXPECT_EQ(entity->surfaceCount, object.surfaces);
  ASSERT_GT(entity->polygonCount, 0u);
  EXPECT_STREQ(entity->polygons[0].surface->name, object.firstSurface);
  EXPECT_EQ(entity->polygons[0].surface->renderFlags, object.renderFlags);
  // Every corner names a point of the file, never a box corner.
  for (uint32_t c = 0; c < entity->cornerCount; ++c) EXPECT_LT(entity->corners[c] / 3, object.filePoints);
}

INSTANTIATE_TEST_SUITE_P(
    AssimpTestModels, RealObjectTest,
    ::testing::Values(RealObject{"LWO/LWOB/ConcavePolygon.lwo", 64, 1, 66, 1, "test_Smoothing", SURF_GOURAUD},
                      RealObject{"LWO/LWOB/sphere_with_mat_gloss_10pc.lwo", 266, 288, 48 * 3 + 240 * 4, 1,
                                 "Default", SURF_GOURAUD},
                      RealObject{"LWO/LWOB/formatDetection", 24, 1, 24, 1, "Default", SURF_SOLID}));

TEST_F(ContentTest, RealSceneWithBareLineFeedsIsRefusedAndLoadsOnceConverted) {
  const std::filesystem::path path = MODELS / "LWS/move_x_oldformat_56.lws";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " not installed (assimp-testmodels)";
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
  // This later layout has no ShadowOptions line: the object block runs to the end of the text, so the
  // light and camera blocks after it are read as object lines.
  EXPECT_EQ(converted.lightCount, 0);
  EXPECT_EQ(converted.camera, nullptr);
}
}  // namespace
