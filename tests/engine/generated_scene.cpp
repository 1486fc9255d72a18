/*
 * Writes test content to disk: a private working directory, LWOB meshes made of boxes and
 * triangles, and a LightWave scene text that names them. WritePanningScene writes the meshes
 * through GeneratedFiles::Write, gathers the scene in one LwsText, lets WriteExtras append its
 * objects after the boxes, and writes the text last. The scene refers to objects by their number
 * in load order, so the order of the LoadObject and AddNullObject lines matters. File names are
 * relative and rely on GeneratedFiles having changed the current directory.
 */
#include "tests/engine/generated_scene.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <fstream>

#include "formats/image_writers.h"
#include "formats/lws_text.h"
#include "formats/test_pattern.h"

using formats::Envelope;
using formats::LwoBuilder;
using formats::LwoSurfChunk;
using formats::LwsText;
using formats::Still;

// Needs a running test, since current_test_info() is null outside one. The process id keeps
// parallel test processes apart, but two objects alive in one test would share the path, and the
// second would empty the first's directory.
GeneratedFiles::GeneratedFiles() {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  directory_ =
      std::filesystem::temp_directory_path() / ("vrn_engine_" + std::string(info->test_suite_name()) + "_" +
                                                info->name() + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(directory_);
  std::filesystem::create_directories(directory_);
  previous_ = std::filesystem::current_path();
  std::filesystem::current_path(directory_);
}

GeneratedFiles::~GeneratedFiles() {
  // Leaves the directory before deleting it, so the process is not left in a removed one.
  std::filesystem::current_path(previous_);
  std::filesystem::remove_all(directory_);
}

std::string GeneratedFiles::Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
  // The stream is a temporary, closed at the end of this statement, so the file can be read once
  // Write returns.
  std::ofstream(directory_ / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return name;
}

std::string GeneratedFiles::Write(const std::string& name, const std::string& text) const {
  return Write(name, std::vector<uint8_t>(text.begin(), text.end()));
}

// Each face gets four points of its own: its centre at half * n, then half along u and v either
// way. With half 4 at the origin, the first face has n (0, 0, -1) and u (0, 1, 0), so v is (1, 0,
// 0) and the corners are (-4, -4, -4), (-4, 4, -4), (4, 4, -4), (4, -4, -4). firstPoint must equal
// the number of points already in the object, or the polygons refer to the wrong ones.
uint16_t AddBox(LwoBuilder& object, uint16_t firstPoint, float cx, float cy, float cz, float half,
                int16_t surface) {
  using V = std::array<float, 3>;
  // Each face: outward normal n and a tangent u; v = n x u. Corners -u-v, u-v, u+v, -u+v run clockwise
  // seen from outside in LightWave's left-handed view.
  const std::array<std::pair<V, V>, 6> faces = {{{{0, 0, -1}, {0, 1, 0}},
                                                 {{0, 0, 1}, {1, 0, 0}},
                                                 {{-1, 0, 0}, {0, 0, 1}},
                                                 {{1, 0, 0}, {0, 1, 0}},
                                                 {{0, -1, 0}, {1, 0, 0}},
                                                 {{0, 1, 0}, {0, 0, 1}}}};
  for (const auto& [n, u] : faces) {
    const V v = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
    const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    std::vector<uint16_t> corners;
    for (const auto& s : signs) {
      corners.push_back(firstPoint++);
      object.Point(cx + half * (n[0] + s[0] * u[0] + s[1] * v[0]),
                   cy + half * (n[1] + s[0] * u[1] + s[1] * v[1]),
                   cz + half * (n[2] + s[0] * u[2] + s[1] * v[2]));
    }
    object.Polygon(formats::LwoPolygon{corners, surface, {}});
  }
  return firstPoint;
}

namespace {
// A triangle with its own surface: the shape of the extras and of their morph and Gizmo targets.
std::vector<uint8_t> Triangle(const char* surface, float size, uint16_t flags) {
  LwoBuilder object;
  object.SurfaceName(surface);
  // Top, right, left is clockwise seen from -z, so the front faces a camera looking along +z.
  // Morph targets differ from their base only in size, so their points correspond one to one.
  object.Point(-size, 0, 0).Point(size, 0, 0).Point(0, size, 0).Polygon({2, 1, 0});
  object.Surface(LwoSurfChunk(surface).Colour(255, 255, 255).Flags(flags));
  return object.Build();
}

// Slots from `slot` on of the panning scene: point sprites, a spark emitter, a worm, a Morph Gizmo object, a
// morph with its target, and a chain of three nulls reaching for a goal with full-time IK.
void WriteExtras(const GeneratedFiles& files, LwsText& s, int slot) {
  // Offsets follow the load order below: 0 dots, 1 fountain, 2 snake, 3 blob, 4 morpher, 5 its
  // target, 6 to 8 the arm, 9 the goal. With slot 3 the goal is object 12. Inserting an object
  // shifts the later ones, and the lines that refer to them must change too.
  const auto Slot = [slot](int offset) { return std::to_string(slot + offset); };
  files.Write("dots.lwo", Triangle("Dots", 2, 0));
  files.Write("fountain[SPARK_1].lwo", Triangle("Dots", 2, 0));
  files.Write("snake[WORM_1].lwo", Triangle("Snake", 3, 0x0004));
  files.Write("blob.lwo", Triangle("Blob", 2, 0x0004));
  files.Write("blob_a.lwo", Triangle("Blob", 3, 0x0004));
  files.Write("blob_b.lwo", Triangle("Blob", 4, 0x0004));
  files.Write("morpher.lwo", Triangle("Morph", 2, 0x0080));
  files.Write("morph_target.lwo", Triangle("Morph", 5, 0x0080));
  files.Write("blob.mgz",
              "MORPHGIZMO\nVERSION 1\nFIRSTFRAME 0\nLASTFRAME 100\nFRAMESPERSECOND 25\nSPEEDADJUST 1\n"
              "\tNUMOBJECTS 2\n\tLOADOBJECT blob_a.lwo\n\tLOADOBJECT blob_b.lwo\n\t\tKEYFRAMES 2\n\n"
              "\t\t\t0 0 0 0 0\n\t\t\t0\n\t\t\t0\n\n\t\t\t100 0 0 0 0\n\t\t\t1\n\t\t\t0.5\n");
  s.Line("")
      .Line("LoadObject dots.lwo")
      .Block("ObjectMotion (unnamed)", Still({-10, 0, 25}))
      .Line("PolygonSize 0.5");
  s.Line("ShadowOptions 7");
  s.Line("").Line("LoadObject fountain[SPARK_1].lwo").Block("ObjectMotion (unnamed)", Still({10, -5, 25}));
  s.Line("ShadowOptions 7");
  s.Line("")
      .Line("LoadObject snake[WORM_1].lwo")
      .Block("ObjectMotion (unnamed)", Still({0, 0, 200}))
      .Line("ShadowOptions 7");
  s.Line("").Line("LoadObject blob.lwo").Block("ObjectMotion (unnamed)", Still({-5, 3, 20}));
  s.Line("Plugin DisplacementHandler 1 Morph_Gizmo_Render").Line(" blob.mgz").Line("0 25").Line("EndPlugin");
  s.Line("ShadowOptions 7");
  s.Line("").Line("LoadObject morpher.lwo").Block("ObjectMotion (unnamed)", Still({5, 3, 20}));
  s.Block("Metamorph (envelope)", Envelope{1, {{0, {0}}, {100, {1}}}});
  s.Line("MorphTarget " + Slot(5)).Line("ShadowOptions 7");
  s.Line("")
      .Line("LoadObject morph_target.lwo")
      .Block("ObjectMotion (unnamed)", Still({0, -20, 40}))
      .Line("ShadowOptions 7");
  s.Line("")
      .Line("AddNullObject Shoulder")
      .Block("ObjectMotion (unnamed)", Still({0, 0, 30}))
      .Line("ShadowOptions 7");
  s.Line("")
      .Line("AddNullObject Elbow")
      .Block("ObjectMotion (unnamed)", Still({0, 0, 5}))
      .Line("ParentObject " + Slot(6));
  s.Line("ShadowOptions 7");
  s.Line("")
      .Line("AddNullObject Hand")
      .Block("ObjectMotion (unnamed)", Still({0, 0, 5}))
      .Line("ParentObject " + Slot(7));
  s.Line("GoalObject " + Slot(9)).Line("FullTimeIK 1").Line("ShadowOptions 7");
  s.Line("").Line("AddNullObject Goal");
  // The shoulder stands at z 30 and the arm is 5 + 5 long. The goal is sqrt(16 + 16 + 36) = 8.2
  // away at the first key and sqrt(16 + 4 + 16) = 6 at the last, within reach at both.
  s.Block("ObjectMotion (unnamed)",
          Envelope{9, {{0, {4, 4, 36, 0, 0, 0, 1, 1, 1}}, {100, {-4, 2, 34, 0, 0, 0, 1, 1, 1}, 1}}});
  s.Line("ShadowOptions 7");
}
}  // namespace

std::string WritePanningScene(const GeneratedFiles& files, const PanningSceneOptions& options) {
  LwoBuilder row;
  row.SurfaceName("Boxes");
  uint16_t point = 0;
  // The returned number carries on into the next box. The default 12 boxes have centres from x =
  // -55 to 55, symmetric about 0 like the camera's path.
  for (int i = 0; i < options.boxes; ++i) point = AddBox(row, point, -55.0f + 10.0f * i, 0, 30, 3);
  row.Surface(LwoSurfChunk("Boxes").Colour(200, 160, 120).Float("VDIF", 1.0f).Flags(options.boxFlags));
  files.Write("row.lwo", row.Build());

  LwoBuilder single;
  single.SurfaceName("Turning");
  // Built around its own origin so that heading turns it in place. Its corners swing out to 4 *
  // sqrt(2) = 5.7, so at z 15 it stays clear of the row, which begins at z 27.
  AddBox(single, 0, 0, 0, 0, 4);
  single.Surface(LwoSurfChunk("Turning").Colour(90, 200, 90).Float("VDIF", 1.0f).Flags(0x0080));
  files.Write("turning.lwo", single.Build());

  LwsText s = LwsText::Scene();
  s.Line("FirstFrame 0").Line("LastFrame " + std::to_string(options.lastFrame)).Line("FrameStep 1");
  s.Line("FramesPerSecond " + std::to_string(options.framesPerSecond));
  s.Line("").Line("LoadObject row.lwo").Block("ObjectMotion (unnamed)", Still({})).Line("ShadowOptions 7");
  if (options.turningBox) {
    s.Line("").Line("LoadObject turning.lwo");
    // A full turn, so the first and last keys hold the same pose. lastFrame must be above 0, or
    // both keys fall on one frame.
    s.Block("ObjectMotion (unnamed)", Envelope{9,
                                               {{0, {0, 0, 15, 0, 0, 0, 1, 1, 1}},
                                                {options.lastFrame, {0, 0, 15, 360, 0, 0, 1, 1, 1}, 1}}});
    s.Line("ShadowOptions 7");
  }
  // The row is object 1 and the turning box, when present, object 2.
  if (options.extras) WriteExtras(files, s, options.turningBox ? 3 : 2);
  s.Line("").Line("AmbientColor 255 255 255").Line("AmbIntensity 0.25");
  s.Line("").Line("AddLight").Line("LightName Sun").Block("LightMotion (unnamed)", Still({}));
  s.Line("LightColor 255 240 220").Line("LgtIntensity 1").Line("LightType 0").Line("ShadowType 0");
  s.Line("").Line("AddLight").Line("LightName Lamp").Block("LightMotion (unnamed)", Still({0, 5, 20}));
  s.Line("LightColor 120 160 255").Line("LgtIntensity 0.8").Line("LightType 1");
  if (options.extras) s.Line("LensFlare 1").Line("FlareIntensity 0.5");
  s.Line("ShadowType 0");
  s.Line("");
  s.Block("CameraMotion (unnamed)",
          Envelope{
              9, {{0, {-60, 0, 0, 0, 0, 0, 1, 1, 1}}, {options.lastFrame, {60, 0, 0, 0, 0, 0, 1, 1, 1}, 1}}});
  s.Line("ZoomFactor 3.2").Line("DepthOfField 0");
  s.Line("").Line("BackdropColor 10 20 40").Line("GridSize 1");
  if (options.extras) {
    files.Write("backdrop.bmp", formats::EncodeBmp(formats::TestPattern(64, 32)));
    s.Line("BGImage backdrop.bmp");
    s.Line("FogType 1").Line("FogMinDist 10").Line("FogMaxDist 100").Line("FogColor 40 40 40");
  }
  return files.Write("panning.lws", s.Text());
}
