#include "content/object_loader.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "content/entity.h"
#include "content/scene.h"
#include "formats/byte_writer.h"
#include "formats/lwo_writer.h"
#include "tests/content/content_fixture.h"

namespace {
using formats::LwoBuilder;
using formats::LwoPolygon;
using formats::LwoSurfChunk;

class ObjectLoaderTest : public ContentTest {
 protected:
  // Loads `object` as the scene loader does (surfaces read) into a fresh entity of `scene`.
  Entity& Load(Scene& scene, const LwoBuilder& object, const char* file = "object.lwo",
               LoadOptions options = LoadOptions{}) {
    char name[256];
    std::snprintf(name, sizeof name, "%s", Write(file, object.Build()).c_str());
    Entity* entity = new Entity();
    entity->kind = ENTITY_OBJECT;
    scene.entities[++scene.entityCount] = entity;
    LWO::Load(scene, name, *entity, options);
    return *entity;
  }
  // The n-th corner's point index.
  static uint32_t CornerPoint(const Entity& e, uint32_t corner) { return e.corners[corner] / 3; }
};

TEST_F(ObjectLoaderTest, PointsAreScaledAndFlippedAndTheBoxFollows) {
  Scene& scene = NewScene(64.0f);
  Entity& e = Load(
      scene,
      LwoBuilder().SurfaceName("A").Point(-1, 2, 3).Point(-4, -5, 6).Point(-2, 0, -1).Polygon({0, 1, 2}));
  ASSERT_EQ(e.pointCount, 3 + BOX_CORNERS);
  EXPECT_FLOAT_EQ(e.points[0], -64.0f);
  EXPECT_FLOAT_EQ(e.points[1], -128.0f);
  EXPECT_FLOAT_EQ(e.points[2], 192.0f);
  const float* box = e.points + 9;
  // All x negative: the largest x is the largest point x, not 0.
  EXPECT_FLOAT_EQ(box[0], -256.0f);         // (xLo, yLo, zLo)
  EXPECT_FLOAT_EQ(box[3], -64.0f);          // xHi
  EXPECT_FLOAT_EQ(box[1], -128.0f);         // yLo (flipped 2 -> -128)
  EXPECT_FLOAT_EQ(box[7], 320.0f);          // (xLo, yHi, zLo): yHi from y -5
  EXPECT_FLOAT_EQ(box[2], -64.0f);          // zLo
  EXPECT_FLOAT_EQ(box[7 * 3 + 2], 384.0f);  // (xHi, yHi, zHi)
  EXPECT_EQ(e.polygonCount, 1u);
  EXPECT_EQ(e.surfaceCount, 1);
}

TEST_F(ObjectLoaderTest, PolygonsOutsideThreeTo511VerticesAreNotLoaded) {
  LwoBuilder object;
  object.SurfaceName("A");
  for (int i = 0; i < 600; ++i) object.Point(static_cast<float>(i), static_cast<float>(i % 7), 0);
  LwoPolygon big;
  for (uint16_t i = 0; i < 512; ++i) big.points.push_back(i);
  LwoPolygon largest;
  for (uint16_t i = 0; i < 511; ++i) largest.points.push_back(i);
  object.Polygon({0}).Polygon({1, 2}).Polygon({3, 4, 5}).Polygon(big).Polygon({6, 7, 8, 9}).Polygon(largest);
  Entity& e = Load(NewScene(), object);
  ASSERT_EQ(e.polygonCount, 3u);
  EXPECT_EQ(e.cornerCount, 3u + 4u + 511u);
  EXPECT_EQ(e.polygons[0].vertexCount, 3);
  EXPECT_EQ(CornerPoint(e, 0), 3u);
  EXPECT_EQ(e.polygons[1].corners, e.corners + 3);
  EXPECT_EQ(CornerPoint(e, 3), 6u);
  EXPECT_EQ(e.polygons[2].vertexCount, 511);
  EXPECT_EQ(e.polygons[2].corners, e.corners + 7);
}

TEST_F(ObjectLoaderTest, DetailPolygonsAreDroppedAndNegativeSurfaceNumbersCount) {
  LwoPolygon withDetail{{0, 1, 2}, -2, {LwoPolygon{{3, 4, 5}, 1, {}}}};
  LwoBuilder object;
  object.SurfaceName("A").SurfaceName("B");
  for (int i = 0; i < 8; ++i) object.Point(static_cast<float>(i), static_cast<float>(i * i), 1);
  object.Polygon(withDetail).Polygon({5, 6, 7}, 1);
  Entity& e = Load(NewScene(), object);
  ASSERT_EQ(e.polygonCount, 2u);
  EXPECT_EQ(e.cornerCount, 6u);
  EXPECT_EQ(e.polygons[0].surfaceIndex, 1);
  EXPECT_STREQ(e.polygons[0].surface->name, "B");
  EXPECT_EQ(CornerPoint(e, 3), 5u);
  EXPECT_STREQ(e.polygons[1].surface->name, "A");
}

TEST_F(ObjectLoaderTest, PolygonsNamingMissingPointsOrSurfacesAreDropped) {
  LwoBuilder object;
  object.SurfaceName("A").Point(0, 0, 0).Point(1, 0, 0).Point(0, 1, 0);
  object.Polygon({0, 1, 2}, 1).Polygon({0, 1, 3}, 1).Polygon({0, 1, 2}, 2).Polygon({0, 1, 2}, 0);
  Entity& e = Load(NewScene(), object);
  ASSERT_EQ(e.polygonCount, 1u);
  EXPECT_EQ(e.cornerCount, 3u);
  // The box corners are not polygon points either.
  Entity& boxOnly = Load(NewScene(), LwoBuilder().SurfaceName("A").Point(0, 0, 0).Polygon({0, 1, 2}));
  EXPECT_EQ(boxOnly.polygonCount, 0u);
}

TEST_F(ObjectLoaderTest, SurfacesAreSharedByNameAcrossObjectsAndDefaultIsTheScenes) {
  Scene& scene = NewScene();
  Surface* defaults = new Surface();
  defaults->name = new char[8];
  std::strcpy(defaults->name, "Default");
  scene.surfaceList = defaults;
  scene.surfaceCount = 1;
  LwoBuilder first;
  first.SurfaceName("Default").SurfaceName("Shiny").Square(0, 0, 2).Square(2, 0, 1);
  first.Surface(LwoSurfChunk("Shiny").Flags(0x0004));
  Entity& a = Load(scene, first, "a.lwo");
  EXPECT_EQ(scene.surfaceCount, 2);
  EXPECT_EQ(a.polygons[1].surface, defaults);
  EXPECT_EQ(a.normalNeeds & NEED_CORNER_NORMALS, NEED_CORNER_NORMALS);
  // The second object carries no SURF chunk: it inherits the shared surface's needs.
  Entity& b = Load(scene, LwoBuilder().SurfaceName("Shiny").Square(0, 0), "b.lwo");
  EXPECT_EQ(scene.surfaceCount, 2);
  EXPECT_EQ(b.polygons[0].surface, a.polygons[0].surface);
  EXPECT_EQ(b.normalNeeds & NEED_CORNER_NORMALS, NEED_CORNER_NORMALS);
  EXPECT_NE(b.cornerNormals, nullptr);
}

// A cubic stage picks each polygon's axis from its normal: a later object that only names the surface
// needs the normals as much as the one that defined it.
TEST_F(ObjectLoaderTest, ASharedCubicSurfaceGivesEveryObjectFaceNormals) {
  Scene& scene = NewScene();
  const std::string image = WriteBmp("box.bmp", 8, 8, 0x123456);
  Entity& first = Load(scene,
                       LwoBuilder().SurfaceName("Box").Square(0, 0).Surface(
                           LwoSurfChunk("Box").Text("CTEX", "Cubic Image Map").Text("TIMG", image)),
                       "first.lwo");
  Entity& second = Load(scene, LwoBuilder().SurfaceName("Box").Square(5, 0), "second.lwo");
  for (const Entity* entity : {&first, &second}) {
    EXPECT_EQ(entity->normalNeeds & NEED_AXIS_NORMALS, NEED_AXIS_NORMALS);
    ASSERT_NE(entity->faceNormals, nullptr);
    EXPECT_FLOAT_EQ(std::fabs(entity->faceNormals[2]), 1.0f);
  }
}

// A Morph Gizmo target is read without its surface names; it must drop the polygons its base object
// dropped for naming no surface, or it never matches the base.
TEST_F(ObjectLoaderTest, AStandInObjectDropsThePolygonsItsSourceDropped) {
  Scene& scene = NewScene();
  auto shape = [](float offset) {
    return LwoBuilder().SurfaceName("Skin").Square(offset, 0).Square(offset, 2, 2).Square(offset, 4, 3);
  };
  Entity& base = Load(scene, shape(0), "base.lwo");
  ASSERT_EQ(base.polygonCount, 1u);
  Entity& target = Load(scene, shape(1), "target.lwo", LoadOptions{0, 0, 0, &base});
  EXPECT_EQ(target.polygonCount, base.polygonCount);
  EXPECT_EQ(target.cornerCount, base.cornerCount);
}

TEST_F(ObjectLoaderTest, MoreThan96SurfaceNamesAreRefusedWithAWarning) {
  LwoBuilder object;
  for (int i = 0; i < 100; ++i) {
    std::string name = "S";
    name += std::to_string(i);
    object.SurfaceName(name);
  }
  object.Square(0, 0, 96).Square(0, 2, 97);
  Entity& e = Load(NewScene(), object);
  EXPECT_EQ(e.surfaceCount, MAX_OBJECT_SURFACES);
  EXPECT_EQ(e.polygonCount, 1u);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].caption, "LWO::Load() (warning)");
}

enum AbsentKind { ABSENT_MISSING, ABSENT_EMPTY, ABSENT_DIRECTORY };

struct AbsentObjectCase {
  const char* test;
  AbsentKind kind;
  const char* cause;
};

class AbsentObjectTest : public ObjectLoaderTest, public ::testing::WithParamInterface<AbsentObjectCase> {
 protected:
  std::string Make(AbsentKind kind) {
    switch (kind) {
      case ABSENT_EMPTY:
        return Write("empty.lwo", std::string());
      case ABSENT_DIRECTORY:
        std::filesystem::create_directories(Path("folder.lwo"));
        return Path("folder.lwo");
      default:
        return Path("no/such/object.lwo");
    }
  }
};

// The box keeps its text; the warning log names what the loader asked for and why it got nothing.
TEST_P(AbsentObjectTest, ShowsTheMessageLogsTheNameAndCauseAndLeavesAnEmptyObject) {
  Scene& scene = NewScene();
  const std::string asked = Make(GetParam().kind);
  char name[256];
  std::snprintf(name, sizeof name, "%s", asked.c_str());
  Entity entity;
  LWO::Load(scene, name, entity, LoadOptions{});
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], (ShownMessage{"File not found!", "LWO::Load() Error"}));
  EXPECT_EQ(warnings, std::vector<std::string>{"LWO::Load(): object '" + asked + "' is " + GetParam().cause});
  EXPECT_EQ(entity.pointCount, 0);
  EXPECT_EQ(entity.polygonCount, 0u);
  EXPECT_EQ(entity.points, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Causes, AbsentObjectTest,
                         ::testing::Values(AbsentObjectCase{"Missing", ABSENT_MISSING, "missing"},
                                           AbsentObjectCase{"Empty", ABSENT_EMPTY, "empty"},
                                           AbsentObjectCase{"ADirectory", ABSENT_DIRECTORY, "unreadable"}),
                         [](const ::testing::TestParamInfo<AbsentObjectCase>& info) {
                           return std::string(info.param.test);
                         });

// LightWave 6 and later keep their points as LWOB does and everything else otherwise: the points are
// read, and the author is told why the polygons are missing.
TEST_F(ObjectLoaderTest, LaterFormatsLoadTheirPointsAndSayWhyNothingElse) {
  for (const char* form : {"LWO2", "LXOB"}) {
    SCOPED_TRACE(form);
    messages.clear();
    std::vector<uint8_t> bytes = LwoBuilder().SurfaceName("Skin").Square(0, 0).Build();
    std::memcpy(bytes.data() + 8, form, 4);
    const std::string file = Write(std::string(form) + ".lwo", bytes);
    Scene& scene = NewScene();
    char name[256];
    std::snprintf(name, sizeof name, "%s", file.c_str());
    Entity& entity = *(scene.entities[++scene.entityCount] = new Entity());
    LWO::Load(scene, name, entity, LoadOptions{});
    EXPECT_EQ(entity.pointCount, 4 + BOX_CORNERS);
    EXPECT_EQ(entity.polygonCount, 0u);
    EXPECT_EQ(entity.surfaceCount, 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "LWO::Load() Error");
    EXPECT_EQ(messages[0].text, "Object '" + file + "' is in a later LightWave format (" + form +
                                    "): only its points are read, not its polygons or surfaces.");
  }
}

TEST_F(ObjectLoaderTest, FaceNormalsAreUnitAndFlatPolygonsGetZero) {
  LwoBuilder object;
  object.SurfaceName("Flat").Point(0, 0, 0).Point(2, 0, 0).Point(0, 2, 0).Point(4, 0, 0);
  object.Polygon({0, 1, 2}).Polygon({0, 1, 3});
  object.Surface(LwoSurfChunk("Flat").Flags(0x0080));
  Entity& e = Load(NewScene(), object);
  ASSERT_NE(e.faceNormals, nullptr);
  EXPECT_EQ(e.cornerNormals, nullptr);
  // (2,0,0) x (0,-2,0) after the y flip: pointing along -z.
  EXPECT_FLOAT_EQ(e.faceNormals[2], -1.0f);
  EXPECT_FLOAT_EQ(e.faceNormals[3] * e.faceNormals[3] + e.faceNormals[4] * e.faceNormals[4] +
                      e.faceNormals[5] * e.faceNormals[5],
                  0.0f);
}

// A fan of `count` triangles around point 0, each tilted a little differently, all smooth.
LwoBuilder Fan(int count, float smoothingAngle) {
  LwoBuilder object;
  object.SurfaceName("Smooth").Point(0, 0, 0);
  for (int i = 0; i <= count; ++i) {
    const float angle = 0.3f * static_cast<float>(i);
    object.Point(std::cos(angle), std::sin(angle), 0.05f * static_cast<float>(i * i));
  }
  for (int i = 0; i < count; ++i)
    object.Polygon({0, static_cast<uint16_t>(i + 1), static_cast<uint16_t>(i + 2)});
  object.Surface(LwoSurfChunk("Smooth").Flags(0x0004).Float("SMAN", smoothingAngle));
  return object;
}

TEST_F(ObjectLoaderTest, CornerNormalsAverageTheFirstEightPolygonsOfAPoint) {
  Entity& e = Load(NewScene(), Fan(10, 3.0f));
  ASSERT_NE(e.cornerNormals, nullptr);
  float sum[3] = {};
  for (int p = 0; p < 8; ++p)
    for (int a = 0; a < 3; ++a) sum[a] += e.faceNormals[p * 3 + a];
  // Corner 0 of every polygon is point 0, shared by 10 polygons: only the first 8 count, and the
  // ninth and tenth polygons do not even see themselves there.
  for (int polygon : {0, 9}) {
    const float* corner = e.cornerNormals + (e.polygons[polygon].corners - e.corners) * 3;
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(corner[a], sum[a] / 8, 1e-6) << polygon;
  }
  // Point 2 is shared by polygons 0 and 1 only.
  const float* shared = e.cornerNormals + 2 * 3;  // polygon 0, corner 2
  for (int a = 0; a < 3; ++a) EXPECT_NEAR(shared[a], (e.faceNormals[a] + e.faceNormals[3 + a]) / 2, 1e-6);
}

TEST_F(ObjectLoaderTest, SmoothingAngleExcludesSteepNeighboursAndALoneNormalIsKept) {
  // Two triangles folded 90 degrees along their shared edge, smoothing angle 45 degrees.
  LwoBuilder object;
  object.SurfaceName("S").Point(0, 0, 0).Point(1, 0, 0).Point(0, 1, 0).Point(0, 0, 1);
  object.Polygon({0, 1, 2}).Polygon({1, 0, 3});
  object.Surface(LwoSurfChunk("S").Flags(0x0004).Float("SMAN", 0.785f));
  Entity& e = Load(NewScene(), object);
  for (int corner = 0; corner < 3; ++corner)
    for (int a = 0; a < 3; ++a) EXPECT_FLOAT_EQ(e.cornerNormals[corner * 3 + a], e.faceNormals[a]);
}

TEST_F(ObjectLoaderTest, FlatNeighboursAddNothingButStillCount) {
  // Triangle 1 is degenerate (normal 0), sharing point 0 with triangle 0; with smoothCos -1 it passes
  // the test (0 > -1), so it halves the corner normal.
  LwoBuilder object;
  object.SurfaceName("S").Point(0, 0, 0).Point(1, 0, 0).Point(0, 1, 0).Point(2, 0, 0);
  object.Polygon({0, 1, 2}).Polygon({0, 1, 3});
  object.Surface(LwoSurfChunk("S").Flags(0x0004));
  Entity& e = Load(NewScene(), object);
  EXPECT_FLOAT_EQ(e.cornerNormals[2], e.faceNormals[2] / 2);
}

TEST_F(ObjectLoaderTest, CornerNormalsOnlyForSurfacesThatNeedThem) {
  LwoBuilder object;
  object.SurfaceName("Smooth").SurfaceName("Flat").Square(0, 0, 1).Square(3, 0, 2);
  object.Surface(LwoSurfChunk("Smooth").Flags(0x0004)).Surface(LwoSurfChunk("Flat").Flags(0x0080));
  Entity& e = Load(NewScene(), object);
  EXPECT_EQ(e.normalNeeds, NEED_CORNER_NORMALS | NEED_FACE_NORMALS);
  EXPECT_FLOAT_EQ(e.cornerNormals[2], -1.0f);
  for (int i = 12; i < 24; ++i) EXPECT_EQ(e.cornerNormals[i], 0.0f);
}

TEST_F(ObjectLoaderTest, PolygonsAreCheckedAgainstTheLastPointChunk) {
  formats::ByteWriter onePoint;
  onePoint.F32BE(0), onePoint.F32BE(0), onePoint.F32BE(0);
  LwoBuilder object;
  object.SurfaceName("A").Square(0, 0).Chunk("PNTS", onePoint.Bytes());
  Entity& e = Load(NewScene(), object);
  EXPECT_EQ(e.pointCount, 1 + BOX_CORNERS);
  EXPECT_EQ(e.polygonCount, 0u);
  // Surface names that come after the polygons still count.
  formats::ByteWriter names;
  names.EvenString("Late");
  Entity& late = Load(NewScene(), LwoBuilder().Square(0, 0).Chunk("SRFS", names.Bytes()), "late.lwo");
  ASSERT_EQ(late.polygonCount, 1u);
  EXPECT_STREQ(late.polygons[0].surface->name, "Late");
}

TEST_F(ObjectLoaderTest, TruncatedAndLyingChunksStayInsideTheFile) {
  std::vector<uint8_t> file = LwoBuilder().SurfaceName("A").Square(0, 0).Build();
  for (size_t cut = 0; cut < file.size(); cut += 3) {
    std::vector<uint8_t> shorter(file.begin(), file.begin() + static_cast<long>(cut));
    if (shorter.size() >= 8) shorter[7] = 0xFF;  // a form size far beyond the bytes
    char name[256];
    std::snprintf(name, sizeof name, "%s", Write("cut.lwo", shorter).c_str());
    Entity* entity = new Entity();
    LWO::Load(NewScene(), name, *entity, LoadOptions{});
    EXPECT_LE(entity->polygonCount, 1u);
    ReleaseEntity(entity);
  }
}
}  // namespace
