// The previewer's switch of rasterizer on a loaded scene: its images and stage settings made again for
// the other mode must be what a load in that mode makes, down to the texels, and the scene's own state
// must stay.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "archive/data_archive.h"
#include "content/entity.h"
#include "content/texture_stage.h"
#include "driver/show_table.h"
#include "formats/image_writers.h"
#include "formats/lwo_writer.h"
#include "formats/lws_text.h"
#include "formats/test_pattern.h"
#include "images/tex_map.h"
#include "tests/engine/generated_scene.h"
#include "tests/view/default_images.h"
#include "tools/scene_json.h"

namespace {
using formats::LwoBuilder;
using formats::LwoSurfChunk;
using formats::Still;

// Null data gives 0 whatever the size, so an absent table compares equal only to another absent
// one, barring a hash collision. std::hash promises equal results only within one run of the
// program, so digests may be compared with each other but not stored as expected values.
size_t Digest(const void* data, size_t bytes) {
  return data ? std::hash<std::string_view>{}({static_cast<const char*>(data), bytes}) : 0;
}

// What the scene was made into for its mode: the dump of its surfaces, the image cache, the texels and
// tables of every image, the corner coordinates of every stage.
nlohmann::ordered_json Made(const ToolScene& tool) {
  nlohmann::ordered_json made = {{"scene", SceneJson(tool.scene, {}, {})},
                                 {"cache", TextureListJson(tool.renderer.textureList)}};
  auto images = nlohmann::ordered_json::array();
  auto image = [](const TexMap* map) -> nlohmann::ordered_json {
    // A missing image becomes a JSON null and keeps its place in the array, so the images after it
    // still line up in a comparison.
    if (!map) return nullptr;
    // Counts the texels as stored, rows times row length, rather than width times height, so any
    // padding is compared as well. Per texel the digests take 4 bytes of colour, 1 of transmission
    // and 2 of offsets; rowStart has one 4-byte entry more than the image has rows.
    const size_t texels = size_t(map->StoredRows()) * map->rowLength;
    return {{"texels", Digest(map->texels, texels * 4)},
            {"transmission", Digest(map->transmission, texels)},
            {"offsets", Digest(map->offsets, texels * 2)},
            {"rowStart", Digest(map->rowStart, (size_t(map->height) + 1) * 4)},
            {"merged", map->alphaSource != nullptr}};
  };
  // Follows the cache's own list order, so the same images cached in another order count as a
  // difference.
  for (const TextureNode* node = tool.renderer.textureList.head; node; node = node->next)
    images.push_back(image(node->map));
  made["images"] = images;
  // These surfaces and the environment map are reached through globals, not through tool: the
  // result shows what they hold at the moment of the call.
  made["defaults"] = {image(defaultFlareSurface->stageMap[0]), image(defaultSparkSurface->stageMap[0]),
                      image(defaultSpriteSurface->stageMap[0]), image(defaultEnvMap)};
  if (tool.scene.backdropSurface) made["backdrop"] = image(tool.scene.backdropSurface->stageMap[0]);
  auto uvs = nlohmann::ordered_json::array();
  // Entity slots count from 1 up to and including entityCount, and a slot may be empty.
  for (uint32_t slot = 1; slot <= tool.scene.entityCount; ++slot)
    if (const Entity* e = tool.scene.entities[slot])
      for (const float* stage : e->stageUV) uvs.push_back(Digest(stage, size_t(e->cornerCount) * 8));
  made["stageUVs"] = uvs;
  return made;
}

// Any value but RENDER_HARDWARE reads as software.
const char* ModeName(int32_t mode) {
  return mode == RENDER_HARDWARE ? "hardware" : "software";
}

class ModeSwitchTest : public testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override {
    WriteDefaultImages(files_.directory());
    // Returns what Write returns for the file, which the surfaces below use as their image name.
    auto bmp = [this](const std::string& name, int width, int height) {
      return files_.Write(name, formats::EncodeBmp(formats::TestPattern(width, height)));
    };
    // One square for each stage setting that the two rasterizers make differently.
    LwoBuilder object;
    // Tiles and Still share tile.bmp with and without a wrap setting, and Glass reuses the mask of
    // Ghost, so one picture also has to serve two different surfaces.
    const struct {
      const char* name;
      LwoSurfChunk surface;
    } surfaces[] = {
        {"Wall[WM]",
         LwoSurfChunk("Wall[WM]").Text("CTEX", "Planar Image Map").Text("TIMG", bmp("wall.bmp", 300, 16))},
        {"Bump", LwoSurfChunk("Bump").Text("BTEX", "Planar Image Map").Text("TIMG", bmp("bump.bmp", 64, 64))},
        {"Persp", LwoSurfChunk("Persp")
                      .Text("CTEX", "Planar Image Map")
                      .Text("TIMG", bmp("small.bmp", 8, 8))
                      .U16("TFLG", 0x44)
                      .Flags(0x0080)},
        {"Ghost", LwoSurfChunk("Ghost")
                      .Text("CTEX", "Planar Image Map")
                      .Text("TIMG", bmp("ghost.bmp", 32, 16))
                      .Vector("TVEL", 1, 0, 0)
                      .Text("TTEX", "Planar Image Map")
                      .Text("TIMG", bmp("mask.bmp", 8, 8))
                      .Vector("TVEL", 1, 0, 0)},
        {"Tiles", LwoSurfChunk("Tiles")
                      .Text("CTEX", "Planar Image Map")
                      .Text("TIMG", bmp("tile.bmp", 40, 24))
                      .Wrap(2, 2)},
        {"Still", LwoSurfChunk("Still").Text("CTEX", "Planar Image Map").Text("TIMG", "tile.bmp")},
        {"Glass", LwoSurfChunk("Glass").Text("TTEX", "Planar Image Map").Text("TIMG", "mask.bmp")},
    };
    // The number is both the square's surface, counted from 1 in the order the names are added,
    // and its place: Wall[WM] is 1 at x = 2, Glass is 7 at x = 14. Names and squares must
    // therefore be added in step.
    int16_t number = 1;
    for (const auto& s : surfaces) {
      object.SurfaceName(s.name).Square(2.0f * number, 0, number);
      ++number;
    }
    for (const auto& s : surfaces) object.Surface(s.surface);
    files_.Write("things.lwo", object.Build());
    bmp("lamp.bmp", 16, 16);
    bmp("sky.bmp", 64, 32);
    formats::LwsText text = formats::LwsText::Scene();
    text.Line("FirstFrame 0")
        .Line("LastFrame 20")
        .Line("LoadObject things.lwo")
        .Block("ObjectMotion (unnamed)", Still({0, 0, 0}));
    text.Line("ShadowOptions 7")
        .Line("LoadObject fountain[SPARK_1].lwo")
        .Block("ObjectMotion (unnamed)", Still({0, 0, 5}));
    files_.Write("fountain[SPARK_1].lwo", LwoBuilder().SurfaceName("Dots").Square(0, 0).Build());
    // The light's name carries its flare image in the brackets, so this light refers to lamp.bmp
    // rather than naming no image of its own.
    text.Line("ShadowOptions 7")
        .Line("AddLight")
        .Line("LightName Lamp[flare=lamp.bmp]")
        .Block("LightMotion (unnamed)", Still({0, 0, 0}));
    text.Line("LensFlare 1").Line("ShadowType 0").Line("BGImage sky.bmp");
    scene_ = files_.Write("things.lws", text.Text());
  }

  // Loads the scene anew on each call. The checks are EXPECTs because gtest's ASSERTs can only
  // return from a void function; messages[0] is touched only when the list is not empty, as gtest
  // evaluates the streamed text on failure alone.
  std::unique_ptr<ToolScene> Load(int32_t mode) {
    ContentOptions options;
    options.mode = mode;
    std::unique_ptr<ToolScene> tool = LoadToolScene(scene_, options);
    EXPECT_TRUE(tool->loaded);
    EXPECT_TRUE(tool->messages.empty()) << tool->messages[0].caption << ": " << tool->messages[0].text;
    return tool;
  }

  GeneratedFiles files_;
  std::string scene_;
};

TEST_P(ModeSwitchTest, TheSwitchedSceneIsWhatALoadInTheOtherModeMakes) {
  const int32_t mode = GetParam(), other = OtherRenderMode(mode);
  // Each reference load is measured and released within its own statement, before the scene to be
  // switched is loaded.
  const nlohmann::ordered_json loadedOther = Made(*Load(other));
  const nlohmann::ordered_json loaded = Made(*Load(mode));
  // Without a difference here, a switch that did nothing would pass the comparison below.
  ASSERT_NE(loaded, loadedOther) << "the scene shows no difference between the rasterizers";

  std::unique_ptr<ToolScene> tool = Load(mode);
  ConvertToolScene(*tool, other);
  // diff gives a JSON patch, empty when both sides are equal, so a failure prints just the paths
  // that differ.
  const auto switched = nlohmann::ordered_json::diff(loadedOther, Made(*tool));
  EXPECT_TRUE(switched.empty()) << ModeName(mode) << " switched to " << ModeName(other) << ": "
                                << switched.dump(1);
  // Converts the same scene a second time instead of loading afresh, so anything the first switch
  // left behind shows up against the original load.
  ConvertToolScene(*tool, mode);
  const auto back = nlohmann::ordered_json::diff(loaded, Made(*tool));
  EXPECT_TRUE(back.empty()) << "and back: " << back.dump(1);
}

TEST_P(ModeSwitchTest, TheSwitchKeepsTheScenesOwnState) {
  std::unique_ptr<ToolScene> tool = Load(GetParam());
  Scene& scene = tool->scene;
  Surface* tiles = nullptr;
  for (Surface* s = scene.surfaceList; s; s = s->next)
    if (std::string_view(s->name) == "Tiles") tiles = s;
  ASSERT_NE(tiles, nullptr);
  // 0.25 is exact in binary, so the comparison after the switch can ask for equality.
  tiles->uOffset[0] = 0.25f;  // scrolled so far
  const Entity* lamp = nullptr;
  for (uint32_t slot = 1; slot <= scene.entityCount; ++slot)
    if (scene.entities[slot] && scene.entities[slot]->kind == ENTITY_LIGHT) lamp = scene.entities[slot];
  ASSERT_NE(lamp, nullptr);
  // Both pointers are taken before the switch and compared as addresses after it: the conversion
  // has to renew the images inside the existing surfaces, because the scene goes on pointing at
  // them.
  const Surface* flare = lamp->flareSurface;
  const Surface* spark = defaultSparkSurface;
  ConvertToolScene(*tool, OtherRenderMode(GetParam()));
  EXPECT_EQ(tiles->uOffset[0], 0.25f);
  EXPECT_EQ(lamp->flareSurface, flare) << "the light keeps its own flare surface";
  EXPECT_EQ(defaultSparkSurface, spark) << "the default surfaces stay where the scene points at them";
  // Keeping the surface is not enough; it must also have an image again after the switch.
  EXPECT_NE(flare->stageMap[0], nullptr);
}

// The show's own scenes, with every kind of stage they use: each switched both ways.
TEST(ShowModeSwitch, EveryShowSceneSwitchesToWhatALoadInTheOtherModeMakes) {
  const std::filesystem::path sample = std::filesystem::path(std::getenv("VRN_BINARY_DIR")) / "lumavo.klx";
  // The scenes below are loaded by key, so the global archive has to be mounted first.
  ASSERT_TRUE(dataArchive.Mount(sample.c_str())) << sample;
  for (const ShowSceneEntry& entry : showScenes)
    for (const int32_t mode : {RENDER_SOFTWARE, RENDER_HARDWARE}) {
      ContentOptions options;
      options.mode = OtherRenderMode(mode);
      const nlohmann::ordered_json loadedOther = Made(*LoadToolScene(entry.sceneKey, options));
      options.mode = mode;
      std::unique_ptr<ToolScene> tool = LoadToolScene(entry.sceneKey, options);
      ASSERT_TRUE(tool->loaded) << entry.sceneKey;
      // One switch per load: the opposite direction is the loop's other turn, on a freshly loaded
      // scene, and not a switch back as in the fixture's test.
      ConvertToolScene(*tool, OtherRenderMode(mode));
      const auto switched = nlohmann::ordered_json::diff(loadedOther, Made(*tool));
      EXPECT_TRUE(switched.empty()) << entry.sceneKey << " from " << ModeName(mode) << ": "
                                    << switched.dump(1);
    }
  // The archive is a global that outlasts this test, so it is closed and marked unmounted for
  // whatever runs next in the same process.
  dataArchive.Close();
  dataArchive.mounted = false;
}

INSTANTIATE_TEST_SUITE_P(FromEither, ModeSwitchTest, testing::Values(RENDER_SOFTWARE, RENDER_HARDWARE),
                         [](const testing::TestParamInfo<int32_t>& info) {
                           // Gtest needs parameter names that are unique and made of letters,
                           // digits or underscores; the two mode names are, and they label each
                           // run in the report.
                           return std::string(ModeName(info.param));
                         });
}  // namespace
