/*
 * Checks how surface chunks in an object file become Surface state. Most tests build a chunk,
 * write it to disk inside a one-square object, load that through LWO::Load and read the surface
 * its first polygon points at. Chunks name images by path, so the image files are written before
 * the load. The render mode and default environment map affect the result and must be set before
 * LoadSurface. Reports raised on the way collect in messages. Three table-driven suites cover flag
 * rules, missing images and unusable image sizes; the other tests cover single values, texture
 * sharing and direct QuickSetup and LoadDefaultMaps calls.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "content/entity.h"
#include "content/object_loader.h"
#include "content/scene.h"
#include "content/texture_stage.h"
#include "formats/lwo_writer.h"
#include "images/image_decoder.h"
#include "images/tex_map.h"
#include "tests/content/content_fixture.h"

namespace {
using formats::LwoBuilder;
using formats::LwoSurfChunk;

// Base of the parameterised suites below as well, so they share LoadSurface.
class SurfaceTest : public ContentTest {
 protected:
  // Loads a one-square object whose only surface is `surface` (named `name`) and returns that surface.
  Surface& LoadSurface(Scene& scene, const std::string& name, const LwoSurfChunk& surface) {
    // snprintf cuts a path longer than 255 characters and still terminates it. The file name holds
    // the entity count before this object is added, so a second object in the same scene gets
    // another file: a count of 1 gives object1.lwo.
    char file[256];
    std::snprintf(file, sizeof file, "%s",
                  Write("object" + std::to_string(scene.entityCount) + ".lwo",
                        LwoBuilder().SurfaceName(name).Square(0, 0).Surface(surface).Build())
                      .c_str());
    Entity* entity = new Entity();
    entity->kind = ENTITY_OBJECT;
    // The count goes up before it is used as the index, so a scene with a count of 0 receives its
    // first entity in slot 1.
    scene.entities[++scene.entityCount] = entity;
    LWO::Load(scene, file, *entity, LoadOptions{});
    last = entity;
    // The object holds a single square, so polygon 0 leads to the surface under test.
    return *entity->polygons[0].surface;
  }
  // The entity of the latest LoadSurface call, for results kept on the entity, such as
  // normalNeeds. The next call replaces it.
  Entity* last = nullptr;
};

// One row of the rule table. The test field becomes the last part of the test's name, while name
// is real input, because tags inside it change the flags.
struct FlagCase {
  const char* test;
  std::string name;
  // Takes the running test as well as the chunk: the table is built before any fixture exists, so
  // images can only be written once the test body calls this.
  std::function<void(LwoSurfChunk&, SurfaceTest&)> build;
  int32_t mode;
  // Both flag words are compared for equality, so an unexpected extra bit fails the row just as a
  // missing one does.
  uint32_t renderFlags;
  uint32_t options;
};

// Adds WithParamInterface rather than deriving from TestWithParam, since SurfaceTest already
// brings in the one testing::Test base a fixture may have.
class SurfaceFlagTest : public SurfaceTest, public ::testing::WithParamInterface<FlagCase> {
 public:
  // Public because the table's lambdas, which are not members, call it.
  std::string Image(uint32_t width, uint32_t height) {
    // The size is part of the file name, so images of different sizes do not overwrite each other:
    // 300 by 16 becomes image300x16.bmp.
    return WriteBmp("image" + std::to_string(width) + "x" + std::to_string(height) + ".bmp", width, height,
                    0x336699);
  }
};

TEST_P(SurfaceFlagTest, FinalFlags) {
  const FlagCase& c = GetParam();
  // Has to come before the load: a bump stage without a default environment map is dropped, and
  // the bump rows would then lose their expected SURF_TEX1.
  UseDefaultEnvMap();
  renderer.mode = c.mode;
  // The same name goes to the chunk here and to the object's surface list in LoadSurface. A chunk
  // whose name matches no surface is skipped, so the two must agree.
  LwoSurfChunk surface(c.name);
  c.build(surface, *this);
  Surface& s = LoadSurface(NewScene(), c.name, surface);
  EXPECT_EQ(s.renderFlags, c.renderFlags) << std::hex << s.renderFlags;
  EXPECT_EQ(s.options, c.options) << std::hex << s.options;
  // The streamed part is evaluated only when the check fails, so messages[0] is not read while the
  // list is empty.
  EXPECT_TRUE(messages.empty()) << messages[0].caption << ": " << messages[0].text;
}

// For rows where the name alone, or an empty chunk, is the whole input.
auto Nothing = [](LwoSurfChunk&, SurfaceTest&) {};
// Makes a builder for a colour stage with an image of the given size. Rows that need more flags
// call the builder and then add to the same chunk.
auto ColourImage = [](const char* type, uint32_t w, uint32_t h) {
  // Captures by value because the returned lambda outlives this call. For type that copies only
  // the pointer, so the argument has to be a string literal or live as long.
  return [type, w, h](LwoSurfChunk& s, SurfaceTest& t) {
    // The downcast holds because these builders are run only by SurfaceFlagTest, which passes
    // itself. CTEX comes first, as TIMG belongs to the texture block opened before it.
    s.Text("CTEX", type).Text("TIMG", static_cast<SurfaceFlagTest&>(t).Image(w, h));
  };
};

// Many rows come in pairs that differ in one input, so a failure points at one rule. In the first
// rows 0x0004 asks for smooth shading and 0x0080 for flat colour. The word 0x0084 holds both, and
// smooth wins: SURF_GOURAUD without SURF_POLYCOLOUR. With [NOLIGHT] in the name the same word ends
// as SURF_SOLID.
INSTANTIATE_TEST_SUITE_P(Rules, SurfaceFlagTest,
                         ::testing::Values(FlagCase{"PlainIsSolid", "Plain", Nothing, RENDER_SOFTWARE,
                                                    SURF_SOLID, 0},
                                           FlagCase{"SmoothAndFlatIsGouraud", "Both",
                                                    [](LwoSurfChunk& s, SurfaceTest&) { s.Flags(0x0084); },
                                                    RENDER_SOFTWARE, SURF_GOURAUD, 0},
                                           FlagCase{"NoLightIsSolid", "Both[NOLIGHT]",
                                                    [](LwoSurfChunk& s, SurfaceTest&) { s.Flags(0x0084); },
                                                    RENDER_SOFTWARE, SURF_SOLID, 0},
                                           FlagCase{"FlatAloneKeepsSolid", "Flat",
                                                    [](LwoSurfChunk& s, SurfaceTest&) { s.Flags(0x0080); },
                                                    RENDER_SOFTWARE, SURF_SOLID | SURF_POLYCOLOUR, 0},
                                           FlagCase{"BumpGetsDefaultEnvironment", "Bump",
                                                    [](LwoSurfChunk& s, SurfaceTest& t) {
                                                      // No reflection image is given, so SURF_TEX1 can
                                                      // only come from the default environment map, which
                                                      // the bump offsets are applied to.
                                                      s.Text("BTEX", "Planar Image Map")
                                                          .Text("TIMG",
                                                                static_cast<SurfaceFlagTest&>(t).Image(256,
                                                                                                       256));
                                                    },
                                                    RENDER_SOFTWARE, SURF_OFFSETMAP | SURF_TEX1, 0},
                                           FlagCase{"BumpDroppedInHardware", "Bump",
                                                    [](LwoSurfChunk& s, SurfaceTest& t) {
                                                      // The same chunk as in the row before. Hardware mode
                                                      // takes away the offset flag but leaves the
                                                      // environment stage it brought in.
                                                      s.Text("BTEX", "Planar Image Map")
                                                          .Text("TIMG",
                                                                static_cast<SurfaceFlagTest&>(t).Image(256,
                                                                                                       256));
                                                    },
                                                    RENDER_HARDWARE, SURF_TEX1, 0},
                                           FlagCase{"BigTextureKeptWhenTooBig", "Wall[WM]",
                                                    ColourImage("Planar Image Map", 300, 16), RENDER_SOFTWARE,
                                                    SURF_TEX0, SURFOPT_BIGTEXTURE},
                                           FlagCase{"BigTextureDroppedWhenItFits", "Wall[WM]",
                                                    ColourImage("Planar Image Map", 64, 16), RENDER_SOFTWARE,
                                                    SURF_TEX0, 0},
                                           FlagCase{"BigTextureDroppedOnGouraud", "Wall[WM]",
                                                    [](LwoSurfChunk& s, SurfaceTest& t) {
                                                      // This image is as large as in the row that keeps
                                                      // the big texture, so the smoothing flag added below
                                                      // is what removes SURFOPT_BIGTEXTURE. The size rows
                                                      // show the limit lies somewhere above 64 and below
                                                      // 300 pixels of width.
                                                      ColourImage("Planar Image Map", 300, 16)(s, t);
                                                      s.Flags(0x0004);
                                                    },
                                                    RENDER_SOFTWARE, SURF_TEX0 | SURF_GOURAUD, 0},
                                           FlagCase{"BigTextureNeverInHardware", "Wall[WM]",
                                                    ColourImage("Planar Image Map", 300, 16), RENDER_HARDWARE,
                                                    SURF_TEX0, 0},
                                           FlagCase{"ChromaDroppedWhenAdditive", "CHROMAglow",
                                                    [](LwoSurfChunk& s, SurfaceTest& t) {
                                                      // The name asks for chroma keying and 0x0200 makes
                                                      // the surface additive; the two do not combine, and
                                                      // additive wins. The next row leaves the flag out
                                                      // and keeps SURF_CHROMA.
                                                      ColourImage("Planar Image Map", 8, 8)(s, t);
                                                      s.Flags(0x0200);
                                                    },
                                                    RENDER_SOFTWARE, SURF_TEX0 | SURF_ADDITIVE, 0},
                                           FlagCase{"ChromaKeptOtherwise", "CHROMAkey",
                                                    ColourImage("Planar Image Map", 8, 8), RENDER_SOFTWARE,
                                                    SURF_TEX0 | SURF_CHROMA, 0},
                                           FlagCase{"PerspectiveKeptOnTexture", "Persp",
                                                    [](LwoSurfChunk& s, SurfaceTest& t) {
                                                      ColourImage("Planar Image Map", 8, 8)(s, t);
                                                      // The 0x40 bit in TFLG asks for perspective. The two
                                                      // rows after this one use the same word with flat
                                                      // colour added.
                                                      s.U16("TFLG", 0x44);
                                                    },
                                                    RENDER_SOFTWARE, SURF_TEX0 | SURF_PERSPECTIVE, 0},
                                           FlagCase{"PerspectiveDroppedOnFlatInSoftware", "Persp",
                                                    [](LwoSurfChunk& s, SurfaceTest& t) {
                                                      ColourImage("Planar Image Map", 8, 8)(s, t);
                                                      // Flat colour costs the surface its perspective flag
                                                      // in software.
                                                      s.U16("TFLG", 0x44).Flags(0x0080);
                                                    },
                                                    RENDER_SOFTWARE, SURF_TEX0 | SURF_POLYCOLOUR, 0},
                                           FlagCase{"PerspectiveKeptInHardware", "Persp",
                                                    [](LwoSurfChunk& s, SurfaceTest& t) {
                                                      ColourImage("Planar Image Map", 8, 8)(s, t);
                                                      // Exactly the chunk of the row before, so the render
                                                      // mode alone decides that perspective survives here.
                                                      s.U16("TFLG", 0x44).Flags(0x0080);
                                                    },
                                                    RENDER_HARDWARE,
                                                    SURF_TEX0 | SURF_POLYCOLOUR | SURF_PERSPECTIVE, 0},
                                           FlagCase{"HighlightOnLitSpecular", "Shiny",
                                                    [](LwoSurfChunk& s, SurfaceTest&) {
                                                      // A highlight needs both a specular value and lit
                                                      // shading. The next row gives only the specular
                                                      // value and gets no SURFOPT_HIGHLIGHT.
                                                      s.Flags(0x0004).Float("VSPC", 0.5f);
                                                    },
                                                    RENDER_SOFTWARE, SURF_GOURAUD, SURFOPT_HIGHLIGHT},
                                           FlagCase{
                                               "NoHighlightUnlit", "Shiny",
                                               [](LwoSurfChunk& s, SurfaceTest&) { s.Float("VSPC", 0.5f); },
                                               RENDER_SOFTWARE, SURF_SOLID, 0},
                                           FlagCase{"NameTags", "x[FOREMOST][ADDEVMAP][ZBUFFER]", Nothing,
                                                    RENDER_SOFTWARE, SURF_SOLID,
                                                    SURFOPT_FOREMOST | SURFOPT_TEX1ADD | SURFOPT_ZBUFFER},
                                           FlagCase{"ReflectionImage", "Chrome",
                                                    [](LwoSurfChunk& s, SurfaceTest& t) {
                                                      // A reflection image needs no block type before it,
                                                      // unlike the TIMG images, and sets SURF_TEX1 without
                                                      // a bump stage.
                                                      s.Text("RIMG",
                                                             static_cast<SurfaceFlagTest&>(t).Image(8, 8));
                                                    },
                                                    RENDER_SOFTWARE, SURF_TEX1, 0},
                                           FlagCase{"NoneImageSelectsNothing", "None",
                                                    [](LwoSurfChunk& s, SurfaceTest&) {
                                                      // The text "(none)" stands for no image rather than
                                                      // for a path. Nothing is reported for it, as the
                                                      // test body requires an empty message list.
                                                      s.Text("CTEX", "Planar Image Map")
                                                          .Text("TIMG", "(none)");
                                                    },
                                                    RENDER_SOFTWARE, SURF_SOLID, 0},
                                           FlagCase{"TransparencyMap", "Glass",
                                                    [](LwoSurfChunk& s, SurfaceTest& t) {
                                                      // With no colour stage there is nothing to merge the
                                                      // mask into, so it stays a stage of its own.
                                                      s.Text("TTEX", "Planar Image Map")
                                                          .Text("TIMG",
                                                                static_cast<SurfaceFlagTest&>(t).Image(8, 8));
                                                    },
                                                    RENDER_SOFTWARE, SURF_TRANSMAP, 0}),
                         [](const ::testing::TestParamInfo<FlagCase>& info) {
                           // gtest accepts only letters, digits and underscores here and needs
                           // unique names, which new rows have to respect.
                           return std::string(info.param.test);
                         });

TEST_F(SurfaceTest, ZBufferTagAsksTheSceneForADepthBuffer) {
  Scene& scene = NewScene();
  LoadSurface(scene, "Glass[ZBUFFER]", LwoSurfChunk("Glass[ZBUFFER]"));
  // The tag acts twice: it sets the surface's own option, as the NameTags row shows, and raises
  // this request on the scene.
  EXPECT_EQ(scene.wantsZBuffer, 1);
}

// In hardware a transparency image can ride in the colour texture's alpha only if both move
// together. The colour stage moves at 1 here; a mask at 1 is merged, and a mask at 2 stays
// separate.
TEST_F(SurfaceTest, SameVelocityInHardwareMergesTransparencyIntoColourAlpha) {
  renderer.mode = RENDER_HARDWARE;
  const std::string colour = WriteBmp("colour.bmp", 32, 16, 0x808080);
  const std::string alpha = WriteBmp("alpha.bmp", 8, 8, 0xFF0000);
  // Order matters in this chain: each TIMG and TVEL applies to the block opened last, first CTEX
  // and then TTEX.
  auto build = [&](float velocity) {
    return LwoSurfChunk("Ghost")
        .Text("CTEX", "Planar Image Map")
        .Text("TIMG", colour)
        .Vector("TVEL", 1, 0, 0)
        .Text("TTEX", "Planar Image Map")
        .Text("TIMG", alpha)
        .Vector("TVEL", velocity, 0, 0);
  };
  Surface& merged = LoadSurface(NewScene(), "Ghost", build(1.0f));
  EXPECT_EQ(merged.renderFlags, SURF_TEX0);
  EXPECT_EQ(merged.options, SURFOPT_TEXALPHA);
  ASSERT_NE(merged.stageMap[0], nullptr);
  // The mask keeps its place in stage 3 although SURF_TRANSMAP is gone, because the colour map
  // reaches it through alphaSource.
  EXPECT_EQ(merged.stageMap[0]->alphaSource, merged.stageMap[3]);
  // The files are 32 and 8 pixels wide. Merging pairs each colour texel with a mask value, so the
  // widths have to be equal afterwards.
  EXPECT_EQ(merged.stageMap[3]->width, merged.stageMap[0]->width);
  ASSERT_NE(merged.stageMap[3]->transmission, nullptr);
  // Red weighs 0.2126 in the luminance, and 0.2126 * 255 is 54.2, stored as 54.
  EXPECT_EQ(merged.stageMap[3]->transmission[0], 54);  // pure red: BT.709 luminance

  Surface& separate = LoadSurface(NewScene(), "Ghost", build(2.0f));
  EXPECT_EQ(separate.renderFlags, SURF_TEX0 | SURF_TRANSMAP);
  EXPECT_EQ(separate.options, 0u);
}

TEST_F(SurfaceTest, ProceduralSizesAreTwentyTimesTheScaledSize) {
  // The argument is the scene's scale: a size of 1 becomes 1 * 64 * 20 = 1280.
  Scene& scene = NewScene(64.0f);
  Surface& s = LoadSurface(scene, "Noise",
                           LwoSurfChunk("Noise").Text("CTEX", "Fractal Noise").Vector("TSIZ", 1, 0, 0));
  EXPECT_FLOAT_EQ(s.textureSize[0][0], 1280.0f);
  // Size, projection, option and normal needs are set even though the stage is disabled later for
  // want of its image.
  EXPECT_EQ(s.projection[0], PROJECTION_CUBIC);
  EXPECT_EQ(s.options & SURFOPT_PROCEDURAL, SURFOPT_PROCEDURAL);
  // Normal needs are gathered on the entity, not on the surface, hence the use of last.
  EXPECT_EQ(last->normalNeeds & NEED_AXIS_NORMALS, NEED_AXIS_NORMALS);
  // The default noise image is not among this test's files: the stage is disabled with the message,
  // and the surface ends as one without it.
  EXPECT_EQ(s.renderFlags, SURF_SOLID);
  // An ASSERT, because the lines after it index messages and must not run on an empty list.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].caption, "TEXLOAD Report (warning)");
  EXPECT_EQ(messages[0].text,
            std::string("Could not access file '") + FRACTAL_NOISE_IMAGE + "'! Texture stage disabled...");
}

TEST_F(SurfaceTest, ImageMapSizesAreScaledAndFlipped) {
  // With a scale of 2, the Y size of 2 becomes 4 and changes sign, and the Z centre of 6 becomes
  // 12. The velocity is not scaled: 8 stays 8.
  Scene& scene = NewScene(2.0f);
  Surface& s = LoadSurface(scene, "Map",
                           LwoSurfChunk("Map")
                               .Text("CTEX", "Cylindrical Image Map")
                               .Text("TIMG", WriteBmp("m.bmp", 4, 4, 0))
                               .Vector("TSIZ", 1, 2, 3)
                               .Vector("TCTR", 4, 5, 6)
                               .Vector("TVEL", 7, 8, 9)
                               .Wrap(2, 1)
                               .U16("TFLG", 0x32));
  EXPECT_EQ(s.projection[0], PROJECTION_CYLINDRICAL);
  EXPECT_FLOAT_EQ(s.textureSize[0][1], -4.0f);
  EXPECT_FLOAT_EQ(s.textureCentre[0][2], 12.0f);
  EXPECT_FLOAT_EQ(s.textureVelocity[0][1], 8.0f);
  EXPECT_EQ(s.wrapU[0], 2);
  EXPECT_EQ(s.wrapV[0], 1);
  // The axis, negative and pixel blend values all come from the one TFLG word, 0x32.
  EXPECT_EQ(s.axis[0], AXIS_Y);
  EXPECT_EQ(s.negativeImage[0], 1);
  EXPECT_EQ(s.pixelBlend[0], 1);
  // A negative image is also marked in the texture's variant, which keeps it apart from the plain
  // form of the same file.
  EXPECT_EQ(s.stageMap[0]->variant & TEXMAP_NEGATIVE, TEXMAP_NEGATIVE);
}

TEST_F(SurfaceTest, MaterialValues) {
  Surface& s = LoadSurface(NewScene(), "Mat",
                           LwoSurfChunk("Mat")
                               .Colour(10, 20, 30)
                               .Float("VLUM", 0.5f)
                               .Float("VDIF", 0.75f)
                               .Float("VTRN", 0.25f)
                               .U16("GLOS", 64)
                               .Float("SMAN", 0.0f)
                               .Float("GLOW", 1.0f));
  // Colour takes red first, while the surface stores blue first, so the 30 given last is found in
  // slot 0.
  EXPECT_EQ(s.surfaceColour[0], 30);  // blue, green, red
  EXPECT_EQ(s.surfaceColour[2], 10);
  // Half of 255 is 127.5, and the fraction is cut off, not rounded up.
  EXPECT_EQ(s.luminosity, 127);
  EXPECT_FLOAT_EQ(s.diffuse, 0.75f);
  EXPECT_FLOAT_EQ(s.transparency, 0.25f);
  EXPECT_FLOAT_EQ(s.glossiness, 64.0f);
  // The smoothing angle is stored as its cosine, and the cosine of 0 is 1.
  EXPECT_FLOAT_EQ(s.smoothCos, 1.0f);
  // Glow keeps the bits of the float unconverted: 0x3F800000 is 1.0 in IEEE 754 single precision.
  EXPECT_EQ(s.glow, 0x3F800000u);
  Surface& unsmoothed = LoadSurface(NewScene(), "Bare", LwoSurfChunk("Bare"));
  // Without SMAN the limit is -1, the smallest cosine there is.
  EXPECT_FLOAT_EQ(unsmoothed.smoothCos, -1.0f);
}

TEST_F(SurfaceTest, LightMaskTags) {
  // Each digit after LGT_ names one light, so 13 means lights 1 and 3, not light thirteen. The
  // text after the digits ends the list.
  Surface& some = LoadSurface(NewScene(), "Lamp LGT_13 x", LwoSurfChunk("Lamp LGT_13 x"));
  EXPECT_TRUE(some.LitBy(1));
  EXPECT_FALSE(some.LitBy(2));
  EXPECT_TRUE(some.LitBy(3));
  EXPECT_FALSE(some.LitBy(10));
  Surface& none = LoadSurface(NewScene(), "LGT_0", LwoSurfChunk("LGT_0"));
  // Digit 0 sets bit 0 alone. The mask is therefore not empty, yet none of the lights 1 to 9 is in
  // it.
  EXPECT_EQ(none.lightMask, 1u);
  for (uint32_t light = 1; light <= 9; ++light) EXPECT_FALSE(none.LitBy(light));
  Surface& all = LoadSurface(NewScene(), "Plain", LwoSurfChunk("Plain"));
  // Without a tag a surface is not restricted, even for a light number that a single digit could
  // not name.
  EXPECT_TRUE(all.LitBy(12));
}

// Has no mode or option fields: these rows differ only in the stage that is lost and the flags
// left afterwards.
struct LostStageCase {
  const char* test;
  // Receives the missing path as an argument, because it is known only once the fixture runs.
  std::function<void(LwoSurfChunk&, const std::string& lost)> build;
  uint32_t renderFlags;
};

class LostStageTest : public SurfaceTest, public ::testing::WithParamInterface<LostStageCase> {};

// A stage whose image cannot be loaded is disabled, and the surface ends as it would have without it.
TEST_P(LostStageTest, SurfaceEndsAsWithoutTheStage) {
  // Gives the bump row a default environment that does load, so the row can show that it leaves
  // together with the bump stage.
  UseDefaultEnvMap();
  LwoSurfChunk surface("Lost");
  // Path only forms the name. No image is written under it, so opening it fails.
  GetParam().build(surface, Path("lost.bmp"));
  Surface& s = LoadSurface(NewScene(), "Lost", surface);
  EXPECT_EQ(s.renderFlags, GetParam().renderFlags) << std::hex << s.renderFlags;
  // Covers every stage, not just the lost one, so an environment stage left on by the bump row
  // would be caught.
  for (int stage = 0; stage < STAGE_COUNT; ++stage) EXPECT_EQ(s.stageEnabled[stage], 0) << stage;
  // Exactly one message: the failed image is reported once, and removing a stage that depended on
  // it adds no second report.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0],
            (ShownMessage{"Could not access file '" + Path("lost.bmp") + "'! Texture stage disabled...",
                          "TEXLOAD Report (warning)"}));
}

INSTANTIATE_TEST_SUITE_P(
    Images, LostStageTest,
    ::testing::Values(LostStageCase{"Colour",
                                    [](LwoSurfChunk& s, const std::string& lost) {
                                      s.Text("CTEX", "Planar Image Map").Text("TIMG", lost);
                                    },
                                    SURF_SOLID},
                      LostStageCase{"ColourInPerspective",
                                    [](LwoSurfChunk& s, const std::string& lost) {
                                      // The perspective request has to go with the texture;
                                      // SURF_PERSPECTIVE left behind would fail the comparison.
                                      s.Text("CTEX", "Planar Image Map").Text("TIMG", lost).U16("TFLG", 0x40);
                                    },
                                    SURF_SOLID},
                      LostStageCase{"ColourOnSmoothing",
                                    [](LwoSurfChunk& s, const std::string& lost) {
                                      // Losing the texture does not touch the shading, so the
                                      // surface stays smooth instead of falling back to solid.
                                      s.Text("CTEX", "Planar Image Map").Text("TIMG", lost).Flags(0x0004);
                                    },
                                    SURF_GOURAUD},
                      LostStageCase{"BumpTakesTheDefaultEnvironmentAlong",
                                    [](LwoSurfChunk& s, const std::string& lost) {
                                      // Had the image loaded, the default environment would have
                                      // added SURF_TEX1, as in the flag table's bump rows.
                                      s.Text("BTEX", "Planar Image Map").Text("TIMG", lost);
                                    },
                                    SURF_SOLID}),
    [](const ::testing::TestParamInfo<LostStageCase>& info) { return std::string(info.param.test); });

// Sizes for an image file that exists but must be refused, unlike the missing file of the suite
// above.
struct BadSizeCase {
  const char* test;
  uint32_t width, height;
};

class BadImageSizeTest : public SurfaceTest, public ::testing::WithParamInterface<BadSizeCase> {};

// A picture with no pixels, or larger than a decoder will allocate, is refused as a broken file is: the
// stage goes as a lost one does, and nothing of the picture stays in the image cache for a filler or an
// upload to meet.
TEST_P(BadImageSizeTest, DisablesTheStageAndCachesNothing) {
  // Written once, outside the loop, so both render modes meet the same file.
  const std::string image = WriteBmp("bad.bmp", GetParam().width, GetParam().height, 0x336699);
  for (const int32_t mode : {RENDER_SOFTWARE, RENDER_HARDWARE}) {
    renderer.mode = mode;
    // Reports from the software round would otherwise be counted again in the hardware round,
    // giving four where two are expected.
    messages.clear();
    LwoSurfChunk chunk("Bad");
    chunk.Text("CTEX", "Planar Image Map").Text("TIMG", image);
    Surface& s = LoadSurface(NewScene(), "Bad", chunk);
    EXPECT_EQ(s.renderFlags, uint32_t{SURF_SOLID}) << mode;
    EXPECT_EQ(s.stageMap[STAGE_COLOUR], nullptr) << mode;
    // The decoder's report comes first and is compared in full; the second message is only
    // counted.
    ASSERT_EQ(messages.size(), 2u) << mode;
    EXPECT_EQ(messages[0],
              (ShownMessage{"DecodeBuffer() call failed! No module could decode '" + image + "'.",
                            "GENERIC::DecodeBuffer() (error)"}));
    // The renderer outlives both rounds, so an entry left by either of them would still show here.
    EXPECT_EQ(renderer.textureList.head, nullptr) << mode;
  }
}

// The zero rows try each side alone and then both. The oversized row goes one past the limit in
// width and has a single row of pixels, which keeps the picture small.
INSTANTIATE_TEST_SUITE_P(Sizes, BadImageSizeTest,
                         ::testing::Values(BadSizeCase{"NoColumns", 0, 8}, BadSizeCase{"NoRows", 8, 0},
                                           BadSizeCase{"Nothing", 0, 0},
                                           BadSizeCase{"WiderThanAnyDecodeAllocates", MAX_IMAGE_SIDE + 1, 1}),
                         [](const ::testing::TestParamInfo<BadSizeCase>& info) {
                           return std::string(info.param.test);
                         });

TEST_F(SurfaceTest, SurfaceChunkOfAnUnknownNameIsSkipped) {
  Scene& scene = NewScene();
  // Built by hand because LoadSurface gives the chunk and the surface list the same name, and this
  // test needs them to differ.
  char file[256];
  std::snprintf(
      file, sizeof file, "%s",
      Write("o.lwo",
            LwoBuilder().SurfaceName("Known").Square(0, 0).Surface(LwoSurfChunk("Other").Flags(4)).Build())
          .c_str());
  Entity* entity = new Entity();
  scene.entities[++scene.entityCount] = entity;
  LWO::Load(scene, file, *entity, LoadOptions{});
  EXPECT_EQ(entity->polygons[0].surface->renderFlags, 0u);  // never read: left as created
  // The skipped chunk asks for smoothing, so a need recorded here would mean it had been read
  // after all.
  EXPECT_EQ(entity->normalNeeds, 0u);
}

TEST_F(SurfaceTest, SharedImagesAreCachedPerVariant) {
  Scene& scene = NewScene();
  const std::string image = WriteBmp("shared.bmp", 8, 8, 0x112233);
  Surface& a =
      LoadSurface(scene, "A", LwoSurfChunk("A").Text("CTEX", "Planar Image Map").Text("TIMG", image));
  Surface& b =
      LoadSurface(scene, "B", LwoSurfChunk("B").Text("CTEX", "Planar Image Map").Text("TIMG", image));
  // The same file again, now with the negative bit 0x10 in TFLG.
  Surface& negative = LoadSurface(
      scene, "N", LwoSurfChunk("N").Text("CTEX", "Planar Image Map").Text("TIMG", image).U16("TFLG", 0x10));
  EXPECT_EQ(a.stageMap[0], b.stageMap[0]);
  EXPECT_NE(a.stageMap[0], negative.stageMap[0]);
  // A and B share one texture and each holds a reference to it.
  EXPECT_EQ(a.stageMap[0]->refCount, 2u);
  // Two textures for three surfaces: the plain image and its negative.
  EXPECT_EQ(scene.textureCount, 2);
  int nodes = 0;
  for (TextureNode* node = scene.sceneTextures; node; node = node->next) ++nodes;
  // The scene's list has a node for each use, not for each texture, so the shared image appears
  // twice and the negative once.
  EXPECT_EQ(nodes, 3);
}

TEST_F(SurfaceTest, AStageImageIsOpenedByTheNameAsWritten) {
  Scene& scene = NewScene();
  // On a file system that tells case apart, opening a lower-cased form of this name would fail.
  const std::string image = WriteBmp("UPPER.BMP", 8, 8, 0x112233);
  Surface& s =
      LoadSurface(scene, "Caps", LwoSurfChunk("Caps").Text("CTEX", "Planar Image Map").Text("TIMG", image));
  EXPECT_TRUE(messages.empty()) << messages[0].text;
  ASSERT_NE(s.stageMap[0], nullptr);
  EXPECT_EQ(s.renderFlags, SURF_TEX0);
  // The cache compares the lower-cased form: the same name in other case finds the same image.
  std::string lower = image;
  lower.replace(lower.size() - 4, 4, ".bmp");
  Surface& t =
      LoadSurface(scene, "Other", LwoSurfChunk("Other").Text("CTEX", "Planar Image Map").Text("TIMG", image));
  EXPECT_EQ(t.stageMap[0], s.stageMap[0]);
  EXPECT_STREQ(s.stageMap[0]->name, lower.c_str());
}

// In software a repeating stage resamples to 256 x 256 where a stage that does not repeat keeps the
// image's rows: the two cannot share one texture.
TEST_F(SurfaceTest, RepeatingAndStillStagesOfOneImageGetTheirOwnTextures) {
  Scene& scene = NewScene();
  // The width is already 256, so only the height of 200 can tell resampled from kept rows.
  const std::string image = WriteBmp("wide.bmp", 256, 200, 0x445566);
  auto stage = [&](const char* name, uint16_t wrap) {
    // The TWRP payload is two 16-bit values, high byte first, one for each direction. The high
    // bytes are written as 0, so wrap has to stay below 256.
    return LwoSurfChunk(name)
        .Text("CTEX", "Planar Image Map")
        .Text("TIMG", image)
        .Sub("TWRP", {0, uint8_t(wrap), 0, uint8_t(wrap)});
  };
  Surface& still = LoadSurface(scene, "Still", stage("Still", 0));
  Surface& repeating = LoadSurface(scene, "Repeating", stage("Repeating", WRAP_REPEAT));
  ASSERT_NE(still.stageMap[0], nullptr);
  ASSERT_NE(repeating.stageMap[0], nullptr);
  EXPECT_NE(still.stageMap[0], repeating.stageMap[0]);
  EXPECT_EQ(still.stageMap[0]->height, 200);
  EXPECT_EQ(repeating.stageMap[0]->height, 256);
  // Index 255 * 256 = 65280 is the first texel of row 255. The picture has one colour, so any
  // other value would mean the rows past 200 were not filled from it.
  EXPECT_EQ(repeating.stageMap[0]->texels[255 * 256], 0x445566u);  // the last row is the image's
}

// In hardware a transparency stage is uploaded as alpha only and a merged colour stage carries its
// mask: one image used as colour by one surface and as a mask, or with another mask, by another
// surface must not share one texture.
TEST_F(SurfaceTest, ColourAndMaskUsesOfOneImageGetTheirOwnTextures) {
  // Set before the loads: the mode decides how a texture is prepared, and therefore which uses may
  // share one.
  renderer.mode = RENDER_HARDWARE;
  Scene& scene = NewScene();
  const std::string colour = WriteBmp("colour.bmp", 16, 16, 0x808080);
  const std::string mask1 = WriteBmp("mask1.bmp", 16, 16, 0xFF0000);
  const std::string mask2 = WriteBmp("mask2.bmp", 16, 16, 0x0000FF);
  Surface& plain = LoadSurface(scene, "Plain",
                               LwoSurfChunk("Plain").Text("CTEX", "Planar Image Map").Text("TIMG", colour));
  Surface& masked = LoadSurface(scene, "Masked",
                                LwoSurfChunk("Masked").Text("TTEX", "Planar Image Map").Text("TIMG", colour));
  ASSERT_NE(plain.stageMap[0], nullptr);
  ASSERT_NE(masked.stageMap[3], nullptr);
  // Both stages name the same file; only its role differs, as colour in stage 0 and as mask in
  // stage 3.
  EXPECT_NE(plain.stageMap[0], masked.stageMap[3]);
  EXPECT_EQ(plain.stageMap[0]->transmission, nullptr);
  EXPECT_NE(masked.stageMap[3]->transmission, nullptr);

  // The return type is spelled out because a lambda without it would deduce Surface and return a
  // copy instead of the loaded surface.
  auto merging = [&](const char* name, const std::string& mask) -> Surface& {
    return LoadSurface(scene, name,
                       LwoSurfChunk(name)
                           .Text("CTEX", "Planar Image Map")
                           .Text("TIMG", colour)
                           .Text("TTEX", "Planar Image Map")
                           .Text("TIMG", mask));
  };
  Surface& first = merging("First", mask1);
  Surface& second = merging("Second", mask2);
  // Loaded after Second, so finding First's texture again depends on matching the mask, not on
  // taking the latest merged one.
  Surface& again = merging("Again", mask1);
  for (Surface* s : {&first, &second, &again}) {
    ASSERT_NE(s->stageMap[0], nullptr);
    EXPECT_EQ(s->stageMap[0]->alphaSource, s->stageMap[3]);
    EXPECT_EQ(s->options & SURFOPT_TEXALPHA, SURFOPT_TEXALPHA);
  }
  EXPECT_NE(first.stageMap[0], second.stageMap[0]);
  EXPECT_NE(first.stageMap[0], plain.stageMap[0]);
  // Same image and same mask: sharing still works when both agree.
  EXPECT_EQ(again.stageMap[0], first.stageMap[0]);
  // Read after the three merges, so it also shows that they did not attach a mask to the texture
  // Plain already used.
  EXPECT_EQ(plain.stageMap[0]->alphaSource, nullptr);
}

TEST_F(SurfaceTest, QuickSetupStatuses) {
  Surface surface;
  // A null path is no error: the status is 0 and the flags are taken as given, SURF_TEX0 included.
  EXPECT_EQ(surface.QuickSetup(nullptr, SURF_TEX0 | SURF_ADDITIVE, 0, renderer), 0);
  EXPECT_EQ(surface.renderFlags, SURF_TEX0 | SURF_ADDITIVE);
  // A missing file gives status 3 and removes SURF_TEX0 alone. The additive flag stays, so the
  // surface can still be drawn untextured.
  EXPECT_EQ(surface.QuickSetup(Path("missing.bmp").c_str(), SURF_TEX0 | SURF_ADDITIVE, 4, renderer), 3);
  EXPECT_EQ(surface.renderFlags, SURF_ADDITIVE);
  EXPECT_EQ(surface.stageMap[0], nullptr);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], (ShownMessage{"File not found!", "Surface::QuickSetup (warning)"}));
  EXPECT_EQ(
      surface.QuickSetup(WriteBmp("q.bmp", 300, 20, 0xFF).c_str(), SURF_TEX0, SURFOPT_BIGTEXTURE, renderer),
      0);
  ASSERT_NE(surface.stageMap[0], nullptr);
  EXPECT_EQ(surface.stageMap[0]->width, 300);  // big texture: kept as decoded with a row table
  EXPECT_EQ(surface.options, SURFOPT_BIGTEXTURE);
  // No scene is involved here, so the test disposes of the map itself. Release has to come first,
  // as it cannot be called on a deleted object.
  surface.stageMap[0]->Release();
  delete surface.stageMap[0];
}

TEST_F(SurfaceTest, MissingDefaultImagesLeaveUsableSurfacesWithoutTexture) {
  // No default images were written for this test. The three surfaces must exist all the same, with
  // their blending flags but without SURF_TEX0.
  LoadDefaultMaps(renderer);
  ASSERT_NE(defaultFlareSurface, nullptr);
  ASSERT_NE(defaultSparkSurface, nullptr);
  ASSERT_NE(defaultSpriteSurface, nullptr);
  EXPECT_EQ(defaultFlareSurface->renderFlags, SURF_POLYCOLOUR | SURF_ADDITIVE);
  EXPECT_EQ(defaultSparkSurface->renderFlags, SURF_ADDITIVE);
  EXPECT_EQ(defaultFlareSurface->stageMap[0], nullptr);
  // Also the precondition for the bump check that follows.
  EXPECT_EQ(defaultEnvMap, nullptr);
  // A bump map with no default environment image is dropped rather than drawn into nothing.
  Surface& bump = LoadSurface(
      NewScene(), "Bump",
      LwoSurfChunk("Bump").Text("BTEX", "Planar Image Map").Text("TIMG", WriteBmp("b.bmp", 8, 8, 1)));
  EXPECT_EQ(bump.renderFlags, 0u);
  // The bump image itself exists and is readable, so it is the missing environment that switches
  // the stage off.
  EXPECT_EQ(bump.stageEnabled[STAGE_BUMP], 0);
}
}  // namespace
