/*
 * Checks the scene loader by writing small LightWave scenes and comparing the result of
 * Scene::Load with values worked out by hand. A test builds its text with LwsText, LoadScene
 * writes and loads it into a new Scene, and the test then reads the Scene directly or as JSON
 * through Dump. What the loader reports collects in messages, in order, so several tests compare
 * the whole list. Objects and images must be on disk before the scene that names them is loaded.
 * The cases range from one large scene to refused formats, broken links and text cut short.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "content/scene.h"
#include "content/scene_text.h"
#include "content/texture_stage.h"
#include "formats/lwo_writer.h"
#include "formats/lws_text.h"
#include "tests/content/content_fixture.h"
#include "tools/scene_json.h"

namespace {
using formats::END_REPEAT;
using formats::END_RESET;
using formats::END_STOP;
using formats::Envelope;
using formats::LwoBuilder;
using formats::LwoSurfChunk;
using formats::LwsText;
using formats::Still;

using Json = nlohmann::ordered_json;

// Scene files give angles in degrees and the loaded values are in radians; multiplying by this
// converts them.
constexpr double DEGREES = std::numbers::pi / 180.0;

class SceneLoaderTest : public ContentTest {
 protected:
  // Loads `text` as scene file `file` into a fresh scene with world scale `worldScale`.
  Scene& LoadScene(const std::string& text, float worldScale = 1.0f, const std::string& file = "scene.lws") {
    Scene& scene = NewScene(worldScale);
    loaded = scene.Load(Write(file, text).c_str());
    return scene;
  }
  Json Dump(const Scene& scene, SceneDumpOptions options = {}) {
    std::vector<ShownMessageRecord> shown;
    // The order of the fields matters: elsewhere in these tests a ShownMessage is written text
    // first, while the record is filled caption first.
    for (const ShownMessage& m : messages) shown.push_back({m.caption, m.text});
    return SceneJson(scene, shown, options);
  }
  // Both squares use the surface Skin, so an object has 2 polygons and 8 corners. offset moves
  // them along x only, which keeps the counts equal, as a morph between two such objects requires.
  // Returns the path to put after LoadObject.
  std::string Object(const std::string& name, float offset = 0.0f) {
    return Write(name, LwoBuilder()
                           .SurfaceName("Skin")
                           .Square(offset, 0)
                           .Square(offset, 2)
                           .Surface(LwoSurfChunk("Skin").Flags(0x0004))
                           .Build());
  }
  // Result of the latest LoadScene call. Calling Scene::Load directly leaves it unchanged.
  bool loaded = false;
};

// Slots are numbered from 1 in file order: box 1, target 2, Anchor 3, arm 4, Elbow 5, Spot 6 and
// Fill 7, with the camera in slot 0. The parent, goal, morph and target lines refer to these
// numbers, so an entity inserted in the middle shifts them and the expectations below.
TEST_F(SceneLoaderTest, HandWrittenSceneWithEveryKindOfEntity) {
  const std::string box = Object("box.lwo"), target = Object("box_target.lwo", 5.0f), arm = Object("arm.lwo");
  const std::string flare = WriteBmp("flare.bmp", 16, 16, 0xFFFFFF);
  LwsText s = LwsText::Scene();
  s.Line("FirstFrame 1").Line("LastFrame 60").Line("FrameStep 1");
  // The preview values replace the plain 1, 60 and 1, giving 0, 90 and 2. Only the low eight bits
  // of the frame rate are kept, so 300 becomes 300 - 256 = 44.
  s.Line("PreviewFirstFrame 0")
      .Line("PreviewLastFrame 90")
      .Line("PreviewFrameStep 2")
      .Line("FramesPerSecond 300");
  s.Line("").Line("LoadObject " + box).Line("ShowObject 7 -1");
  s.Block("ObjectMotion (unnamed)",
          Envelope{9, {{0, {1, 2, 3, 0, 0, 0, 1, 1, 1}}, {30, {4, 5, 6, 90, 0, 0, 2, 2, 2}, 1}}, END_REPEAT});
  s.Line("Metamorph 0.5").Line("MorphSurfaces 0").Line("MorphTarget 2").Line("ShadowOptions 7");
  s.Line("").Line("LoadObject " + target).Block("ObjectMotion (unnamed)", Still({}));
  // The envelope's frame offset of 5 is subtracted before the keys are looked up: frame 15 reads
  // at 10, halfway between 0 at frame 0 and 1 at frame 20, hence 0.5.
  s.Block("ObjDissolve (envelope)", Envelope{1, {{0, {0}}, {20, {1}}}, END_STOP, 5}).Line("ShadowOptions 7");
  s.Line("")
      .Line("AddNullObject Anchor")
      .Block("ObjectMotion (unnamed)", Still({0, 10, 0}))
      .Line("ParentObject 1");
  // The pivot is a position, so it takes the world scale: 1 2 3 becomes 2 4 6.
  s.Line("IKAnchor 1").Line("PivotPoint 1 2 3").Line("ShadowOptions 7");
  // The arm names slot 5 as its parent before Elbow has been read, so a parent number can become a
  // pointer only after the later entities exist.
  s.Line("")
      .Line("LoadObject " + arm)
      .Block("ObjectMotion (unnamed)", Still({}))
      .Line("ParentObject 5")
      .Line("GoalObject 3");
  // Limits are stored in radians, and pitch changes sign on the way: the upper limit 20 becomes
  // -20 degrees, while heading keeps its -90.
  s.Line("FullTimeIK 1")
      .Line("HLimits -90 45")
      .Line("PLimits -10 20")
      .Line("UnaffectedByFog 1")
      .Line("ShadowOptions 7");
  s.Line("")
      .Line("AddNullObject Elbow")
      .Block("ObjectMotion (unnamed)", Still({}))
      .Line("ParentObject 3")
      .Line("ShadowOptions 7");
  // The lit colour is colour times intensity cut to a byte without clamping: 200 x 1.5 = 300 wraps
  // to 44, 100 gives 150 and 50 gives 75. The colour line has to come first, because the product
  // is formed when the intensity is read.
  s.Line("").Line("AmbientColor 200 100 50").Line("AmbIntensity 1.5");
  s.Line("")
      .Line("AddLight")
      .Line("LightName Spot [flare=" + flare + "]")
      .Block("LightMotion (unnamed)", Still({0, 5, 0}));
  s.Line("LightColor 255 128 0").Line("LgtIntensity 0.8").Line("LightType 2").Line("LightRange 10");
  // The edge angle does not narrow the cone by subtracting degrees. Its ramp is 1 - cos 5 =
  // 0.0038, and that is added to cos 30 = 0.8660, so the stored cone cosine is about 0.8698.
  s.Line("ConeAngle 30").Line("EdgeAngle 5").Line("LensFlare 1");
  s.Block("FlareIntensity (envelope)", Envelope{1, {{0, {0.5}}}}).Line("ParentObject 1").Line("ShadowType 1");
  s.Line("").Line("AddLight").Line("LightName Fill").Block("LightMotion (unnamed)", Still({}));
  // Frame 15 is at or past the last key at 10, even with the offset of 5 read earlier still taken
  // off, so the intensity is that key's 1.
  s.Block("LgtIntensity (envelope)", Envelope{1, {{0, {0}}, {10, {1}, 1}}}).Line("ShadowType 0");
  s.Line("").Block("CameraMotion (unnamed)", Envelope{9, {{0, {0, 0, -10, 0, 0, 0, 1, 1, 1}}}});
  s.Line("TargetObject 3").Line("ZoomFactor 3.2").Line("CustomSize 320  200").Line("DepthOfField 0");
  // Fog distances are lengths and take the world scale, so a minimum of 2 loads as 4.
  s.Line("").Line("BackdropColor 10 20 30").Line("FogType 1").Line("FogColor 1 2 3").Line("FogMinDist 2");
  // GridSize 5 gives a near clip of 1 here at world scale 2, and also in the keyword test at world
  // scale 1.
  s.Block("FogMaxDist (envelope)", Envelope{1, {{0, {100}}}}).Line("GridSize 5");
  Scene& scene = LoadScene(s.Text(), 2.0f, "dir/show.lws");
  ASSERT_TRUE(loaded);
  // The text after the check is evaluated only when the check fails, which means messages has at
  // least one entry by the time messages[0] is read.
  EXPECT_TRUE(messages.empty()) << messages[0].caption << ": " << messages[0].text;

  SceneDumpOptions options;
  options.frame = 15.0;
  const Json json = Dump(scene, options);
  EXPECT_EQ(json["directory"], Path("dir/"));
  EXPECT_EQ(json["firstFrame"], 0.0);
  EXPECT_EQ(json["lastFrame"], 90.0);
  EXPECT_EQ(json["frameStep"], 2.0);
  EXPECT_EQ(json["framesPerSecond"], 44);
  // The 5 objects, null objects included, and the 2 lights. The camera is not counted, though the
  // entity list below has 8 entries because it starts with the camera.
  EXPECT_EQ(json["entityCount"], 7);
  EXPECT_EQ(json["objectCount"], 5);
  EXPECT_EQ(json["lightCount"], 2);
  EXPECT_EQ(json["firstLightSlot"], 6);
  EXPECT_EQ(json["ambientLit"], Json::array({44, 150, 75}));
  EXPECT_EQ(json["backdropColour"], Json::array({10, 20, 30}));
  EXPECT_EQ(json["wantsFog"], true);
  EXPECT_EQ(json["wantsZBuffer"], true);
  // Packed with red in the high byte: 1, 2, 3 becomes 0x010203.
  EXPECT_EQ(scene.fogColour, 0x010203u);
  EXPECT_EQ(json["fogStart"]["value"], 4.0);
  EXPECT_EQ(json["fogEnd"]["animated"], true);
  EXPECT_EQ(json["nearClip"], 1.0);
  EXPECT_FLOAT_EQ(json["zoom"]["value"].get<float>(), 3.2f);
  EXPECT_EQ(json["sceneWidth"], 320);
  EXPECT_EQ(json["sceneHeight"], 200);
  EXPECT_EQ(json["cameraInSlot0"], true);
  EXPECT_EQ(json["surfaceCount"], 2);  // Default and the shared Skin
  EXPECT_EQ(json["polygonTotal"], 6);
  // Each of the three loaded objects counts 16 points, twice the 8 corners of its squares. The
  // null objects add none.
  EXPECT_EQ(json["pointTotal"], 3 * (8 + 8));
  // One term for each block in file order: the motions and dissolve of the objects, then the two
  // lights with their flare and intensity envelopes, the camera and the fog. A block added to the
  // scene needs its term here.
  EXPECT_EQ(json["keyTotal"], 2 + 1 + 2 + 1 + 1 + 1 + 1 + 1 + 1 + 2 + 1 + 1);

  const Json& entities = json["entities"];
  ASSERT_EQ(entities.size(), 8u);
  const Json& camera = entities[0];
  EXPECT_EQ(camera["kind"], "camera");
  EXPECT_EQ(camera["targetSlot"], 3);
  EXPECT_EQ(camera["channels"][2], -20.0);  // position scaled by the world scale

  const Json& first = entities[1];
  EXPECT_EQ(first["kind"], "object");
  EXPECT_EQ(first["name"], box);
  EXPECT_EQ(first["pointCount"], 16);
  EXPECT_EQ(first["polygonCount"], 2);
  EXPECT_EQ(first["cornerCount"], 8);
  EXPECT_EQ(first["normalNeeds"], NEED_CORNER_NORMALS);
  // The squares span x 0 to 1 and y 0 to 3 in the file. At world scale 2, with y negated, that is
  // x 0 to 2 and y -6 to 0.
  EXPECT_EQ(first["boundingBox"]["max"], Json::array({2.0, 0.0, 0.0}));
  EXPECT_EQ(first["boundingBox"]["min"], Json::array({0.0, -6.0, 0.0}));
  EXPECT_EQ(first["motion"]["endBehaviour"], 2);
  EXPECT_EQ(first["channels"][0], 2.0 + 6.0 * 0.5);  // linear key halfway: 2 .. 8
  EXPECT_EQ(first["morphOn"], true);
  EXPECT_FLOAT_EQ(first["morphAmount"]["value"].get<float>(), 0.5f);
  EXPECT_EQ(first["morphTargetSlot"], 2);
  // Deltas are target minus source. Normal deltas exist only for the kind of normal the object
  // needs, here corner normals, so the face normal array stays null.
  ASSERT_NE(scene.entities[1]->pointDeltas, nullptr);
  EXPECT_FLOAT_EQ(scene.entities[1]->pointDeltas[0], 10.0f);  // target 5 units along x, times 2
  EXPECT_NE(scene.entities[1]->cornerNormalDeltas, nullptr);
  EXPECT_EQ(scene.entities[1]->faceNormalDeltas, nullptr);

  const Json& second = entities[2];
  EXPECT_EQ(second["dissolving"], true);
  EXPECT_EQ(second["dissolve"]["envelope"]["frameOffset"], 5.0);
  // A spline between two keys is at its middle value halfway, so this holds although the key is
  // not marked linear.
  EXPECT_FLOAT_EQ(second["dissolve"]["valueAtFrame"].get<float>(), 0.5f);

  const Json& anchor = entities[3];
  EXPECT_EQ(anchor["name"], "Anchor");
  EXPECT_EQ(anchor["ikAnchor"], true);
  EXPECT_EQ(anchor["inIkChain"], false);
  EXPECT_EQ(anchor["pivot"], Json::array({2.0, 4.0, 6.0}));
  EXPECT_EQ(anchor["pointCount"], 0);
  EXPECT_EQ(scene.entities[3]->parent, scene.entities[1]);

  const Json& arm4 = entities[4];
  EXPECT_EQ(arm4["inIkChain"], true);
  EXPECT_EQ(arm4["goalSlot"], 3);
  EXPECT_EQ(arm4["unaffectedByFog"], true);
  EXPECT_FLOAT_EQ(arm4["headingLimits"][0].get<float>(), static_cast<float>(-90 * DEGREES));
  EXPECT_FLOAT_EQ(arm4["pitchLimits"][1].get<float>(), static_cast<float>(-20 * DEGREES));
  EXPECT_EQ(scene.entities[4]->parent, scene.entities[5]);
  EXPECT_EQ(scene.entities[4]->goal, scene.entities[3]);
  EXPECT_EQ(entities[5]["inIkChain"], true);
  // The chain starts at the arm, which has FullTimeIK, and climbs through its parents until an
  // IKAnchor. Elbow's parent is Anchor, so Elbow in slot 5 is the top and Anchor itself stays
  // outside.
  EXPECT_EQ(json["ikChains"], Json::array({Json{{"entity", 4}, {"top", 5}}}));

  const Json& spot = entities[6];
  EXPECT_EQ(spot["kind"], "light");
  EXPECT_EQ(spot["lightType"], LIGHT_SPOT);
  EXPECT_EQ(spot["lightColour"], Json::array({255, 128, 0}));
  EXPECT_FLOAT_EQ(spot["intensity"]["value"].get<float>(), 0.8f);
  EXPECT_FLOAT_EQ(spot["range"]["value"].get<float>(), 20.0f);
  EXPECT_EQ(spot["hasRange"], true);
  EXPECT_NEAR(spot["coneCos"]["value"].get<double>(), std::cos(30 * DEGREES) + 1 - std::cos(5 * DEGREES),
              1e-6);
  EXPECT_NEAR(spot["edgeRamp"]["value"].get<double>(), 1 - std::cos(5 * DEGREES), 1e-6);
  EXPECT_EQ(spot["lensFlare"], true);
  EXPECT_EQ(spot["flareSurface"], flare);
  // The JSON leaves the point count out for lights, but the entity still has two points. They are
  // flat x, y, z triples, so index 5 below is the z of the second one.
  EXPECT_FALSE(spot.contains("pointCount"));
  EXPECT_EQ(scene.entities[6]->pointCount, 2);
  EXPECT_EQ(scene.entities[6]->points[5], 1.0f);
  const Json& fill = entities[7];
  EXPECT_EQ(fill["intensity"]["animated"], true);
  EXPECT_FLOAT_EQ(fill["intensity"]["valueAtFrame"].get<float>(), 1.0f);
  EXPECT_EQ(fill["flareSurface"], "default");

  EXPECT_EQ(json["textures"].size(), 1u);
  EXPECT_EQ(json["textures"][0]["refCount"], 1);
}

// Scene lines to load and the frame range expected from them. name becomes part of the test's
// name, so it may hold only letters, digits and underscores.
struct FrameCase {
  const char* name;
  std::vector<std::string> lines;
  float first, last, step;
};

class FrameRangeTest : public SceneLoaderTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameRangeTest, PreviewValuesWinUnlessAbsent) {
  LwsText s = LwsText::Scene();
  for (const std::string& line : GetParam().lines) s.Line(line);
  Scene& scene = LoadScene(s.Text());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(scene.firstFrame, GetParam().first);
  EXPECT_EQ(scene.lastFrame, GetParam().last);
  EXPECT_EQ(scene.frameStep, GetParam().step);
}

// A value that no line gives stays at -1. Zero is therefore a real value, and a preview value of 0
// replaces 50. In PrefixMatch the X is passed over just as the space would be, so FirstFrameX4
// reads 4.
INSTANTIATE_TEST_SUITE_P(
    Candidates, FrameRangeTest,
    ::testing::Values(FrameCase{"PlainOnly", {"FirstFrame 3", "LastFrame 50", "FrameStep 1"}, 3, 50, 1},
                      FrameCase{"PreviewZeroWins",
                                {"FirstFrame 3", "PreviewFirstFrame 0", "LastFrame 50", "PreviewLastFrame 0",
                                 "FrameStep 2", "PreviewFrameStep 0"},
                                0,
                                0,
                                0},
                      FrameCase{"Neither", {"FramesPerSecond 25"}, -1, -1, -1},
                      FrameCase{"PrefixMatch", {"FirstFrameX4", "LastFrameX9"}, 4, 9, -1}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

// Matching is by prefix but respects case: FogTypeX3 sets the fog type to 3, and the later fogtype
// 0 does not change it. The intensity is multiplied in while the colour is still 0, so 2 x 0
// leaves the ambient light black.
TEST_F(SceneLoaderTest, KeywordsArePrefixesAndSceneValuesFollowTheirRules) {
  const std::string text = LwsText::Scene()
                               .Line("AmbIntensity 2")
                               .Line("AmbientColor 10 20 30")
                               .Line("FogTypeX3")
                               .Line("GridSize 5")
                               .Line("GlowEffect 1")
                               .Line("fogtype 0")
                               .Text();
  Scene& scene = LoadScene(text);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(scene.ambientLit[0], 0);  // intensity read before the colour
  EXPECT_EQ(scene.fogType, 3);
  EXPECT_EQ(scene.wantsFog, 1);
  EXPECT_EQ(scene.nearClip, 1.0f);
  EXPECT_EQ(scene.surfaceCount, 1);
  EXPECT_STREQ(scene.surfaceList->name, "Default");
  EXPECT_EQ(scene.surfaceList->renderFlags, SURF_SOLID);
  EXPECT_EQ(scene.surfaceList->surfaceColour[0], 127);
}

// The two tags work independently and may share one name. WORM_2 is stored as 1, one less than the
// number in the tag, and the SPARK_1 set has 200 particles.
TEST_F(SceneLoaderTest, SparkAndWormTagsInTheObjectName) {
  const std::string both = Object("fx[SPARK_1][WORM_2].lwo");
  LwsText s = LwsText::Scene();
  s.Line("LoadObject " + both).Line("ShadowOptions 0");
  s.Line("LoadObject " + Object("plain.lwo")).Line("ShadowOptions 0");
  Scene& scene = LoadScene(s.Text());
  ASSERT_TRUE(loaded);
  Entity& fx = *scene.entities[1];
  EXPECT_EQ(fx.kind, ENTITY_SPARKS);
  EXPECT_EQ(fx.worm, 1);
  ASSERT_NE(fx.sparks, nullptr);
  EXPECT_EQ(fx.sparks->particleCount, 200);
  for (uint32_t p = 0; p < 200; ++p) {
    EXPECT_EQ(fx.sparks->particles[p].life, 0.0f);
    EXPECT_GE(fx.sparks->particles[p].delay, 0.0f);
    // Start delays are random, so only their range can be checked; the upper end is about 409.6.
    EXPECT_LE(fx.sparks->particles[p].delay, 32767 * 0.0125f);
  }
  EXPECT_EQ(scene.entities[2]->kind, ENTITY_OBJECT);
  EXPECT_EQ(scene.entities[2]->sparks, nullptr);
}

TEST_F(SceneLoaderTest, FlareTagOnlyOnTheLightNameLine) {
  // The default flare surface must exist before the load for the comparisons to mean anything.
  // Clearing messages then leaves only those of the scene load to be counted.
  LoadDefaultMaps(renderer);
  messages.clear();
  const std::string flare = WriteBmp("f.bmp", 4, 4, 0xFF);
  LwsText s = LwsText::Scene();
  s.Line("AddLight")
      .Line("LightName Key")
      .Line("LightColor 1 1 1 [flare=" + flare + "]")
      .Line("ShadowType 0");
  // A flare image that cannot be loaded costs one warning, and the light falls back to the default
  // surface.
  s.Line("AddLight").Line("LightName Lost [flare=" + Path("nothing.bmp") + "]").Line("ShadowType 0");
  Scene& scene = LoadScene(s.Text());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(scene.entities[1]->flareSurface, defaultFlareSurface);
  EXPECT_EQ(scene.entities[2]->flareSurface, defaultFlareSurface);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].caption, "TEXLOAD Report (warning)");
}

// The second object has both a morph gizmo plugin and a Metamorph, so its morph is switched off.
// The third has one square where its target in slot 1 has two, and points cannot be paired when
// the counts differ.
TEST_F(SceneLoaderTest, MorphWarnings) {
  const std::string object = Object("o.lwo"), project = Write("p.mgz", std::string("MORPHGIZMO\n"));
  LwsText s = LwsText::Scene();
  s.Line("LoadObject " + object).Line("Metamorph 1").Line("ShadowOptions 0");
  s.Line("LoadObject " + object).Line("Plugin DisplacementHandler 1 Morph_Gizmo_Render").Line(" " + project);
  s.Line("0 25").Line("EndPlugin").Line("Metamorph 1").Line("MorphTarget 1").Line("ShadowOptions 0");
  s.Line("LoadObject " + Write("small.lwo", LwoBuilder().SurfaceName("A").Square(0, 0).Build()));
  s.Line("Metamorph 1").Line("MorphTarget 1").Line("ShadowOptions 0");
  Scene& scene = LoadScene(s.Text());
  ASSERT_TRUE(loaded);
  // The first Metamorph's search finds the second object's MorphTarget line: slot 1, itself.
  EXPECT_EQ(scene.entities[1]->morphTargetSlot, 1);
  EXPECT_EQ(scene.entities[1]->morphOn, 1);
  const std::vector<ShownMessage> expected = {
      {"WARNING! morph - morphgizmo conflict ! morph disabled...", "WARNING"},
      {"WARNING! morph with no morph target!", "WARNING"}};
  EXPECT_EQ(messages, expected);
  EXPECT_EQ(scene.entities[2]->morphOn, 0);
  EXPECT_EQ(scene.entities[3]->morphOn, 0);  // counts differ from its target
}

// No MorphTarget line exists and the text ends inside the object's block, so the forward search
// has to stop at the end by itself. The morph is then switched off, but the scene still loads.
TEST_F(SceneLoaderTest, MorphTargetSearchStopsAtTheEndOfTheText) {
  Scene& scene =
      LoadScene(LwsText::Scene().Line("LoadObject " + Object("o.lwo")).Line("Metamorph 0.3").Text());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(scene.entities[1]->morphOn, 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "WARNING! morph with no morph target!");
}

// The text ends before the DepthOfField line that closes the camera's lines in the other scenes,
// and the camera must reach slot 0 all the same.
TEST_F(SceneLoaderTest, CameraWithoutDepthOfFieldStillEndsInSlotZero) {
  Scene& scene =
      LoadScene(LwsText::Scene().Block("CameraMotion (unnamed)", Still({})).Line("ZoomFactor 2").Text());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(scene.entities[0], scene.camera);
  EXPECT_EQ(scene.zoom.value, 2.0f);
}

// Slot 0 belongs to the camera, so 1024 slots leave 1023 for other entities. The last 7 of the
// 1030 null objects and the light are refused, yet there is a single message and the load still
// succeeds.
TEST_F(SceneLoaderTest, MoreThan1024SlotsAreRefusedWithOneWarning) {
  LwsText s = LwsText::Scene();
  for (int i = 0; i < 1030; ++i) s.Line("AddNullObject N").Line("ShadowOptions 0");
  s.Line("AddLight").Line("ShadowType 0");
  Scene& scene = LoadScene(s.Text());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(scene.entityCount, 1023);
  EXPECT_EQ(scene.objectCount, 1023);
  EXPECT_EQ(scene.lightCount, 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].caption, "Scene::Load (warning)");
}

// A and B name each other: the link from A is cut and B keeps A as its parent. C names itself and
// D a slot that does not exist, so both end without a parent. Code that climbs the parents, such
// as the IK chain from B to A, relies on reaching a null.
TEST_F(SceneLoaderTest, ParentLoopsAreBroken) {
  LwsText s = LwsText::Scene();
  s.Line("AddNullObject A").Line("ParentObject 2").Line("ShadowOptions 0");
  s.Line("AddNullObject B").Line("ParentObject 1").Line("FullTimeIK 1").Line("ShadowOptions 0");
  s.Line("AddNullObject C").Line("ParentObject 3").Line("ShadowOptions 0");
  s.Line("AddNullObject D").Line("ParentObject 900").Line("ShadowOptions 0");
  Scene& scene = LoadScene(s.Text());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(scene.entities[1]->parent, nullptr);
  EXPECT_EQ(scene.entities[2]->parent, scene.entities[1]);
  EXPECT_EQ(scene.entities[3]->parent, nullptr);
  EXPECT_EQ(scene.entities[4]->parent, nullptr);
  EXPECT_EQ(scene.ikChains->top, scene.entities[1]);
}

TEST_F(SceneLoaderTest, AmigaLineEndsAreRefused) {
  NewScene();
  Scene& scene = LoadScene("LWSC\n1\n\nFirstFrame 1\n");
  EXPECT_FALSE(loaded);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(
      messages[0],
      (ShownMessage{
          "AMIGA carriage return detected!\nPlease load and save the scene\nusing a PC version of Lightwave.",
          "Scene::Load (error)"}));
  // The refusal comes before anything is built: even the Default surface, which a loaded scene has
  // without any objects, is not there.
  EXPECT_EQ(scene.surfaceList, nullptr);
}

// A scene in a later layout, with the words that must stand in brackets in the message.
struct LaterSceneCase {
  const char* test;
  std::string text;
  const char* sign;  // what the message says gave the format away
};

class LaterSceneTest : public SceneLoaderTest, public ::testing::WithParamInterface<LaterSceneCase> {};

// LightWave 6 and later write another layout: such a scene is refused by name, not read as a chain
// of objects that are not found.
TEST_P(LaterSceneTest, IsRefusedNamingTheScene) {
  const std::string name = Path("later.lws");
  LoadScene(GetParam().text, 1.0f, "later.lws");
  EXPECT_FALSE(loaded);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], (ShownMessage{"Scene '" + name + "' is in a later LightWave format (" +
                                           GetParam().sign + "), which is not supported: it is not loaded.",
                                       "Scene::Load (error)"}));
}

// The second case has bare line feeds as well, so the version has to be tested before the line
// ends, or the Amiga message would appear. The third claims version 1 and is known only by its
// keyword, which plain prefix matching would take for LoadObject.
INSTANTIATE_TEST_SUITE_P(
    Layouts, LaterSceneTest,
    ::testing::Values(
        LaterSceneCase{"Version3", "LWSC\r\n3\r\n\r\nFirstFrame 1\r\n", "scene version 3"},
        LaterSceneCase{"Version5WithBareLineFeeds", "LWSC\n5\n\nLoadObjectLayer 1 10000000 simple_cube.lwo\n",
                       "scene version 5"},
        LaterSceneCase{"LayerKeyword",
                       "LWSC\r\n1\r\n\r\nLoadObjectLayer 1 10000000 simple_cube.lwo\r\nShowObject 6 7\r\n"
                       "LoadObjectLayer 1 10000000 other.lwo\r\n",
                       "LoadObjectLayer"}),
    [](const ::testing::TestParamInfo<LaterSceneCase>& info) { return std::string(info.param.test); });

TEST_F(SceneLoaderTest, AbsentSceneFailsSilently) {
  // Calls Load directly, because LoadScene would first create the file.
  Scene& scene = NewScene();
  EXPECT_FALSE(scene.Load(Path("nothing.lws").c_str()));
  EXPECT_TRUE(messages.empty());
}

TEST_F(SceneLoaderTest, BackdropImage) {
  Scene& good = LoadScene(LwsText::Scene().Line("BGImage " + WriteBmp("bg.bmp", 320, 240, 0x0000FF)).Text());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(good.hasBackdropImage, 1);
  ASSERT_NE(good.backdropSurface, nullptr);
  EXPECT_STREQ(good.backdropSurface->name, "BGsurf");
  EXPECT_EQ(good.backdropSurface->renderFlags, SURF_TEX0);
  EXPECT_EQ(good.backdropSurface->options, SURFOPT_BIGTEXTURE | SURFOPT_NOZWRITE);
  // The failed image is reported twice, first by the surface setup and then by the backdrop setup,
  // and no half-made surface is left behind.
  Scene& bad = LoadScene(LwsText::Scene().Line("BGImage " + Path("none.bmp")).Text());
  EXPECT_EQ(bad.hasBackdropImage, 0);
  EXPECT_EQ(bad.backdropSurface, nullptr);
  const std::vector<ShownMessage> expected = {
      {"File not found!", "Surface::QuickSetup (warning)"},
      {"Error when Creating/Loading BG Surface!", "BG::Setup (error)"}};
  EXPECT_EQ(messages, expected);
}

// The running frame offset lives outside the Scene. A block that sets none takes the last one
// read, so the 5 from the first motion reaches the dissolve of the next object and then a scene
// loaded later.
TEST_F(SceneLoaderTest, FrameOffsetRunsOnAcrossBlocksAndScenes) {
  const std::string object = Object("o.lwo");
  LwsText first = LwsText::Scene();
  first.Line("LoadObject " + object)
      .Block("ObjectMotion (unnamed)", Envelope{9, {{0, {}}}, END_STOP, 5})
      .Line("ShadowOptions 0");
  first.Line("LoadObject " + object)
      .Block("ObjDissolve (envelope)", Envelope{1, {{0, {1}}}})
      .Line("ShadowOptions 0");
  Scene& a = LoadScene(first.Text());
  EXPECT_EQ(a.entities[2]->dissolve.envelope.frameOffset, 5.0f);
  LwsText later = LwsText::Scene();
  later.Line("LoadObject " + object)
      .Block("ObjDissolve (envelope)", Envelope{1, {{0, {1}}}})
      .Line("ShadowOptions 0");
  Scene& b = LoadScene(later.Text(), 1.0f, "later.lws");
  EXPECT_EQ(b.entities[1]->dissolve.envelope.frameOffset, 5.0f);
  EXPECT_EQ(RunningFrameOffset(), 5.0f);
  EXPECT_EQ(b.entities[1]->dissolving, 1);
}

// Only the first three of nine channels are positions: x becomes 1 x 64, while the angle in
// channel 3 stays 1. A one-channel envelope is not scaled at all, so the size key keeps its 3.
TEST_F(SceneLoaderTest, MotionBlocksScaleNineChannelPositionsOnly) {
  LwsText s = LwsText::Scene();
  s.Line("LoadObject " + Object("o.lwo"))
      .Block("ObjectMotion (unnamed)", Envelope{9, {{0, {1, 1, 1, 1, 1, 1, 1, 1, 1}}}});
  s.Block("PolygonSize (envelope)", Envelope{1, {{0, {1}}, {12, {3}}}, END_RESET}).Line("ShadowOptions 0");
  Scene& scene = LoadScene(s.Text(), 64.0f);
  const Entity& e = *scene.entities[1];
  EXPECT_EQ(e.motion.keys[0].values[0], 64.0);
  EXPECT_EQ(e.motion.keys[0].values[3], 1.0);
  ASSERT_EQ(e.polygonSize.envelope.keyCount, 2u);
  EXPECT_EQ(e.polygonSize.envelope.keys[1].values[0], 3.0);
  EXPECT_EQ(e.polygonSize.envelope.lastKeyFrame, 12.0f);
  EXPECT_EQ(e.polygonSize.envelope.endBehaviour, 0);
  EXPECT_EQ(e.polygonSize.value, 1.0f);
}

// Lines inside a plugin block of another handler count as the object's own, so the ParentObject 2
// there takes effect. parentSlot keeps the number read, even though the scene has no slot 2.
TEST_F(SceneLoaderTest, PluginsOtherThanTheGizmoAreSkippedOrReadAsBlockLines) {
  LwsText s = LwsText::Scene();
  s.Line("LoadObject " + Object("o.lwo")).Line("Plugin DisplacementHandler 1 LW_Wave");
  s.Line("ParentObject 7").Line("EndPlugin").Line("Plugin ObjReplacementHandler 1 Other");
  s.Line("ParentObject 2").Line("EndPlugin").Line("ShadowOptions 0");
  Scene& scene = LoadScene(s.Text());
  EXPECT_EQ(scene.entities[1]->parentSlot, 2);
}

// Cuts the scene after every character, so the text ends once inside each keyword, number and
// block. The open flare tag and the CustomSize with one number are incomplete even when their
// lines are whole.
TEST_F(SceneLoaderTest, EveryTruncationOfASceneLoadsWithinItsText) {
  const std::string object = Object("o.lwo");
  LwsText s = LwsText::Scene();
  s.Line("FirstFrame 0").Line("LoadObject " + object);
  s.Block("ObjectMotion (unnamed)",
          Envelope{9, {{0, {1, 2, 3, 0, 0, 0, 1, 1, 1}}, {30, {4, 5, 6, 0, 0, 0, 1, 1, 1}}}});
  s.Line("Metamorph 0.5").Line("Plugin DisplacementHandler 1 Other").Line("EndPlugin").Line("AddBone");
  s.Block("BoneMotion (unnamed)", Envelope{9, {{0, {}}}}).Line("ShadowOptions 7");
  s.Line("AddLight").Block("LgtIntensity (envelope)", Envelope{1, {{0, {1}}}}).Line("LightName x [flare=");
  s.Line("ShadowType 1")
      .Block("CameraMotion (unnamed)", Envelope{9, {{0, {}}}})
      .Line("CustomSize 1")
      .Line("DepthOfField 0");
  const std::string text = s.Text();
  // The shortest cut keeps LWSC and one character of its line end. Anything from there on must
  // load, whatever is missing.
  for (size_t length = 5; length < text.size(); ++length) {
    Scene& scene = LoadScene(text.substr(0, length), 1.0f, "cut.lws");
    EXPECT_TRUE(loaded) << length;
    scene.Release();
  }
}
}  // namespace
