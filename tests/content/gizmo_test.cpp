/*
 * Checks how a scene loads the Morph_Gizmo_Render plug-in block of an object, the project file it
 * names and the morph targets that project lists, and also the bones of an object. The tests
 * generate their objects, project and scene text in the fixture's directory, load them through
 * Scene::Load and compare the resulting entity's fields. Shape, Project and LoadWithProject are
 * used in that order, since each takes the path that the one before it wrote.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/entity.h"
#include "content/scene.h"
#include "formats/lwo_writer.h"
#include "formats/lws_text.h"
#include "platform/whole_file.h"
#include "tests/content/content_fixture.h"

namespace {
using formats::Envelope;
using formats::LwoBuilder;
using formats::LwoSurfChunk;
using formats::LwsText;

class GizmoTest : public ContentTest {
 protected:
  // An object of two squares whose surface asks for `flags`; `offset` moves every point along x.
  std::string Shape(const std::string& name, float offset, uint16_t flags = 0x0004) {
    // Two squares give every target the same points and polygons as the base, so targets differ
    // from it only by the x offset.
    return Write(name, LwoBuilder()
                           .SurfaceName("Skin")
                           .Square(offset, 0)
                           .Square(offset, 2)
                           .Surface(LwoSurfChunk("Skin").Flags(flags))
                           .Build());
  }
  // The scene: one object with the Gizmo plug-in naming `project`, parameter line "12 25".
  Scene& LoadWithProject(const std::string& project, const std::string& base, float worldScale = 1.0f) {
    // ParentObject follows EndPlugin on purpose: a test that finds parentSlot 4 knows the loader
    // left the plug-in block at the right line.
    LwsText s = LwsText::Scene();
    s.Line("LoadObject " + base).Line("Plugin DisplacementHandler 1 Morph_Gizmo_Render").Line(" " + project);
    s.Line("12 25")
        .Line("some plug-in line")
        .Line("EndPlugin")
        .Line("ParentObject 4")
        .Line("ShadowOptions 7");
    Scene& scene = NewScene(worldScale);
    // The result is kept in a member because ASSERT macros cannot be used in a function that
    // returns a value; each test checks it itself.
    loaded = scene.Load(Write("gizmo.lws", s.Text()).c_str());
    return scene;
  }
  std::string Project(const std::vector<std::string>& targets,
                      const std::string& head = "MORPHGIZMO\nVERSION 1\n") {
    std::string text = head + "FIRSTFRAME 5\nLASTFRAME 100\nFRAMESPERSECOND 30\nSPEEDADJUST 1.5\n";
    text += "\tNUMOBJECTS " + std::to_string(targets.size()) + "\n";
    for (const std::string& target : targets) text += "\tLOADOBJECT " + target + "\n";
    text += "\t\tKEYFRAMES 2\n\n";
    // A key is a line of frame, linear flag, tension and two more numbers, followed by one weight
    // line per target. With three targets the key at frame 0 has weights 0.1, 0.2 and 0.3, and the
    // key at frame 80 has 1 for each.
    text += "\t\t\t0 0 0.5 0 0\n";
    for (size_t t = 0; t < targets.size(); ++t) text += "\t\t\t0." + std::to_string(t + 1) + "\n";
    text += "\n\t\t\t80 1 0 0 0\n";
    for (size_t t = 0; t < targets.size(); ++t) text += "\t\t\t1\n";
    // The name is fixed, so a second project written in the same test replaces the first.
    return Write("project.mgz", text);
  }
  bool loaded = false;
};

TEST_F(GizmoTest, ProjectWithThreeTargetsAndTwoKeyframes) {
  const std::string project = Project({Shape("t1.lwo", 1), Shape("t2.lwo", 2), Shape("t3.lwo", 3)});
  Scene& scene = LoadWithProject(project, Shape("base.lwo", 0), 2.0f);
  ASSERT_TRUE(loaded);
  // The streamed text is evaluated only when the expectation fails, so messages[0] is not touched
  // while the list is empty.
  EXPECT_TRUE(messages.empty()) << messages[0].caption << ": " << messages[0].text;
  // The single loaded object is found at index 1, not 0.
  const Entity& object = *scene.entities[1];
  ASSERT_EQ(object.gizmoOn, 1);
  const Gizmo& gizmo = *object.gizmo;
  EXPECT_EQ(std::string(gizmo.projectPath), project);
  EXPECT_EQ(gizmo.targetCount, 3u);
  ASSERT_EQ(gizmo.keyCount, 2u);
  EXPECT_EQ(gizmo.lastFrame, 80.0f);  // the last keyframe, not LASTFRAME
  EXPECT_EQ(gizmo.projectFirstFrame, 5.0f);
  EXPECT_EQ(gizmo.speedAdjust, 1.5f);
  EXPECT_EQ(gizmo.startFrame, 12.0f);
  EXPECT_EQ(gizmo.projectFps, 25.0f);  // the scene's parameter line replaces FRAMESPERSECOND
  EXPECT_NEAR(gizmo.keys[0].tension, 0.5, 1e-6);
  EXPECT_NEAR(gizmo.keys[0].values[0], 0.1, 1e-6);
  EXPECT_NEAR(gizmo.keys[0].values[2], 0.3, 1e-6);
  // Only three targets are listed, so the weight after theirs stays zero.
  EXPECT_EQ(gizmo.keys[0].values[3], 0.0);
  EXPECT_EQ(gizmo.keys[1].frame, 80);
  EXPECT_EQ(gizmo.keys[1].linear, 1);
  EXPECT_EQ(gizmo.keys[1].values[1], 1.0);
  for (uint32_t k = 0; k < 3; ++k) {
    ASSERT_NE(gizmo.pointDeltas[k], nullptr);
    // Differences are in world units: target k is offset by k + 1 and the world scale is 2, so the
    // first x difference is 2, 4 and 6.
    EXPECT_FLOAT_EQ(gizmo.pointDeltas[k][0], 2.0f * (k + 1));
    EXPECT_NE(gizmo.cornerNormalDeltas[k], nullptr);
    EXPECT_EQ(gizmo.faceNormalDeltas[k], nullptr);
  }
  // The slot after the last target holds no differences.
  EXPECT_EQ(gizmo.pointDeltas[3], nullptr);
  // The scene text goes on after the plug-in block.
  EXPECT_EQ(object.parentSlot, 4);
}

TEST_F(GizmoTest, TargetsOfAFlatObjectGetPolygonNormalDifferencesOnly) {
  // Base and target both carry flags 0x0080 here. The default flags in the test above give the
  // reverse: corner normal differences and no polygon ones.
  const std::string project = Project({Shape("t1.lwo", 1, 0x0080)});
  Scene& scene = LoadWithProject(project, Shape("base.lwo", 0, 0x0080));
  const Gizmo& gizmo = *scene.entities[1]->gizmo;
  EXPECT_NE(gizmo.faceNormalDeltas[0], nullptr);
  EXPECT_EQ(gizmo.cornerNormalDeltas[0], nullptr);
}

TEST_F(GizmoTest, MismatchedTargetIsIgnoredWithAWarning) {
  // One square instead of two, so its point count cannot match that of the base.
  const std::string small = Write("small.lwo", LwoBuilder().SurfaceName("Skin").Square(0, 0).Build());
  const std::string project = Project({small, Shape("t2.lwo", 2)});
  Scene& scene = LoadWithProject(project, Shape("base.lwo", 0));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].caption, "WARNING");
  // The warning has to name the offending file.
  EXPECT_NE(messages[0].text.find(small), std::string::npos);
  const Gizmo& gizmo = *scene.entities[1]->gizmo;
  ASSERT_NE(gizmo.pointDeltas[0], nullptr);  // zero differences: blends nothing
  for (uint32_t i = 0; i < scene.entities[1]->pointCount * 3u; ++i) EXPECT_EQ(gizmo.pointDeltas[0][i], 0.0f);
  // The target after the mismatched one keeps its own index and is still loaded: offset 2 at world
  // scale 1.
  EXPECT_FLOAT_EQ(gizmo.pointDeltas[1][0], 2.0f);
}

// A project that names one shape over and over (by the same name, by another name of the same file)
// and names absent ones costs the loader one set of differences per distinct shape, not per line.
TEST_F(GizmoTest, TargetsNamingOneShapeShareItsDifferences) {
  const std::string target = Shape("t.lwo", 1);
  // The string differs from `target` but leads to the same file, so comparing names alone would
  // not find the match.
  const std::string otherName = Path("./t.lwo");
  // MAX_GIZMO_TARGETS - 3 repeats, the other name and two absent files fill the target table
  // exactly.
  std::vector<std::string> targets(MAX_GIZMO_TARGETS - 3, target);
  targets.push_back(otherName);
  targets.push_back(Path("absent1.lwo"));
  targets.push_back(Path("absent2.lwo"));
  Scene& scene = LoadWithProject(Project(targets), Shape("base.lwo", 0));
  ASSERT_TRUE(loaded);
  const Gizmo& gizmo = *scene.entities[1]->gizmo;
  ASSERT_EQ(gizmo.targetCount, MAX_GIZMO_TARGETS);
  for (uint32_t k = 0; k < MAX_GIZMO_TARGETS - 2; ++k) {
    // Comparing the pointers, not the numbers, is what proves the differences are shared.
    ASSERT_EQ(gizmo.pointDeltas[k], gizmo.pointDeltas[0]) << k;
    EXPECT_EQ(gizmo.cornerNormalDeltas[k], gizmo.cornerNormalDeltas[0]) << k;
  }
  EXPECT_FLOAT_EQ(gizmo.pointDeltas[0][0], 1.0f);
  // The two absent targets take the last two indexes. They share one set of zero differences,
  // separate from that of the real shape.
  const uint32_t absent = MAX_GIZMO_TARGETS - 2;
  EXPECT_NE(gizmo.pointDeltas[absent], gizmo.pointDeltas[0]);
  EXPECT_EQ(gizmo.pointDeltas[absent + 1], gizmo.pointDeltas[absent]);
  EXPECT_EQ(gizmo.pointDeltas[absent][0], 0.0f);
}

// `head` replaces the first two lines of the project, and `messages` lists exactly what must be
// shown, in order.
struct ProjectCase {
  const char* name;
  std::string head;
  std::vector<ShownMessage> messages;
};

class GizmoProjectHeadTest : public GizmoTest, public ::testing::WithParamInterface<ProjectCase> {};

TEST_P(GizmoProjectHeadTest, WarnsAndReadsOn) {
  const std::string project = Project({Shape("t.lwo", 1)}, GetParam().head);
  Scene& scene = LoadWithProject(project, Shape("base.lwo", 0));
  EXPECT_EQ(messages, GetParam().messages);
  // A bad head only warns: the keyframes and the target after it are still read in all three
  // cases.
  EXPECT_EQ(scene.entities[1]->gizmo->keyCount, 2u);
  EXPECT_EQ(scene.entities[1]->gizmo->targetCount, 1u);
}

const char* const VERSION_WARNING =
    "Gizmo project does not match the version Vrn was designed to run with... craaaash (;";

INSTANTIATE_TEST_SUITE_P(
    Heads, GizmoProjectHeadTest,
    ::testing::Values(
        ProjectCase{"Valid", "MORPHGIZMO\nVERSION 1\n", {}},
        ProjectCase{"NotAProject", "MORPHGADGET\nVERSION 1\n", {{"Gizmo project is not valid!", "WARNING"}}},
        ProjectCase{"OtherVersion", "MORPHGIZMO\nVERSION 2\n", {{VERSION_WARNING, "WARNING"}}}),
    [](const ::testing::TestParamInfo<ProjectCase>& info) { return std::string(info.param.name); });

TEST_F(GizmoTest, AbsentProjectLeavesAGizmoThatBlendsNothing) {
  Scene& scene = LoadWithProject(Path("no_project.mgz"), Shape("base.lwo", 0));
  ASSERT_TRUE(loaded);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], (ShownMessage{"Gizmo project is not valid!", "WARNING"}));
  // The gizmo object still exists, with both counts zero, and the scene text after the block is
  // read as usual.
  EXPECT_EQ(scene.entities[1]->gizmo->targetCount, 0u);
  EXPECT_EQ(scene.entities[1]->gizmo->keyCount, 0u);
  EXPECT_EQ(scene.entities[1]->parentSlot, 4);
}

TEST_F(GizmoTest, ProjectCutAnywhereStaysInsideIt) {
  const std::string full = Project({Shape("t1.lwo", 1), Shape("t2.lwo", 2)});
  const auto text = WholeFile<std::string>(full);
  // Cuts fall at every second byte, from an empty file upwards, so they land inside keywords,
  // numbers and paths as well as between lines.
  for (size_t length = 0; length < text.size(); length += 2) {
    // This overwrites the file that `full` names, so each pass loads a shorter version through the
    // same path.
    Write("project.mgz", text.substr(0, length));
    Scene& scene = LoadWithProject(full, Shape("base.lwo", 0));
    ASSERT_TRUE(loaded);
    const Gizmo& gizmo = *scene.entities[1]->gizmo;
    // However the text was cut, every target that is counted must have point differences, even if
    // its path was truncated.
    for (uint32_t k = 0; k < gizmo.targetCount; ++k) EXPECT_NE(gizmo.pointDeltas[k], nullptr);
    // The fixture keeps every scene until the test ends, so releasing here stops the loads piling
    // up. Its destructor calls Release on them again, which must therefore stay harmless.
    scene.Release();
  }
}

TEST_F(GizmoTest, BonesInFileOrderWithTheirKeys) {
  LwsText s = LwsText::Scene();
  s.Line("LoadObject " + Shape("o.lwo", 0)).Line("BoneFalloffType 3");
  s.Line("AddBone").Line("BoneName First").Line("BoneActive 1").Line("BoneRestPosition 1 2 3");
  s.Line("BoneRestDirection 10 20 30")
      .Line("BoneRestLenght 2.5")
      .Line("ScaleBoneStrength 1")
      .Line("BoneStrength 0.75");
  // ParentObject comes while a bone is open, so it must go to that bone and leave the object's
  // parentSlot at 0.
  s.Line("BoneLimitedRange 1").Line("BoneMinRange 0.5").Line("BoneMaxRange 4").Line("ParentObject 9");
  s.Block("BoneMotion (unnamed)",
          Envelope{9, {{0, {1, 2, 3, 0, 0, 0, 1, 1, 1}}, {10, {0, 0, 0, 0, 0, 0, 1, 1, 1}}}});
  // The second bone spells BoneRestLength correctly and gives 7, a value the loader must not pick
  // up.
  s.Line("AddBone").Line("BoneActive 0").Line("BoneRestLength 7").Line("ShadowOptions 7");
  // A world scale other than 1 separates what is scaled from what is not: the rest position stays
  // 1 2 3, while the motion's first x becomes 1 * 4 = 4.
  Scene& scene = NewScene(4.0f);
  ASSERT_TRUE(scene.Load(Write("bones.lws", s.Text()).c_str()));
  const Entity& object = *scene.entities[1];
  EXPECT_EQ(object.boneFalloff, 3);
  EXPECT_EQ(object.boneCount, 2);
  EXPECT_EQ(object.parentSlot, 0);  // the bone's ParentObject is the bone's
  const Bone& first = *object.firstBone;
  EXPECT_EQ(first.isActive, 1);
  EXPECT_EQ(first.restPosition[1], 2.0f);  // unscaled, unflipped
  EXPECT_EQ(first.restDirection[2], 30.0f);
  EXPECT_EQ(first.restLength, 2.5f);
  EXPECT_EQ(first.scaleStrength, 1);
  EXPECT_EQ(first.strength, 0.75f);
  EXPECT_EQ(first.limitedRange, 1);
  EXPECT_EQ(first.minRange, 0.5f);
  EXPECT_EQ(first.maxRange, 4.0f);
  EXPECT_EQ(first.parentValue, 9);
  ASSERT_EQ(first.motion.keyCount, 2u);
  EXPECT_EQ(first.motion.keys[0].values[0], 4.0);  // nine channels: positions scaled
  // Bones form a linked list in file order, from firstBone through next to lastBone, whose next is
  // null.
  const Bone& second = *first.next;
  EXPECT_EQ(&second, object.lastBone);
  EXPECT_EQ(second.isActive, 0);
  EXPECT_EQ(second.restLength, 0.0f);  // only the misspelt key is read
  EXPECT_EQ(second.next, nullptr);
}
}  // namespace
