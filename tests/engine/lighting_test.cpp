// The lighting model for each light type: reach, range, cone and edge, the light mask, saturation,
// specular, luminosity and the surface colour.

#include "engine/lighting.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/engine/engine_fixture.h"

namespace {
// Unchanged, this is a distant light of full intensity along +z, giving (200, 100, 50) on a white
// surface that it strikes squarely.
struct LightSetup {
  int32_t type = LIGHT_DISTANT;
  Vec3 colour = {200, 100, 50};
  float intensity = 1.0f;
  float range = 0.0f;  // 0: no range
  float coneCos = 0.0f, edgeRamp = 0.0f;
  Vec3 position = {0, 0, 0};   // camera space
  Vec3 direction = {0, 0, 1};  // camera space
};

// The table below fills the fields by position, so a new field belongs at the end, with a default.
struct LightingCase {
  const char* name;
  std::vector<LightSetup> lights;
  Vec3 normal, point;
  Vec3 expected;  // red, green, blue
  uint32_t expectedSpecular = 0;
  float specular = 0.0f;      // of the surface; > 0 switches the highlight on
  // 0 leaves the surface unmasked, so a mask that admits no light needs a bit for a light the case
  // lacks, such as bit 8 with one light.
  uint32_t maskedLights = 0;  // bit i: the surface is masked and lit by light i + 1
  uint8_t luminosity = 0;
  Vec3 ambient = {0, 0, 0};
};

// GoogleTest finds this by argument-dependent lookup and prints the name in a failure instead of
// the raw bytes.
void PrintTo(const LightingCase& c, std::ostream* os) {
  *os << c.name;
}

class Lighting : public testing::TestWithParam<LightingCase> {};

// Lights a single point. Update is not run, so the lights' camera-space fields are written
// directly. The surface keeps AddSurface's default white, so the expected colour is the light's
// own clamped sum.
TEST_P(Lighting, GivesTheExpectedColour) {
  const LightingCase& c = GetParam();
  EngineFixture f;
  Surface& surface = f.AddSurface("lit", SURF_GOURAUD);
  surface.specular = c.specular;
  surface.glossiness = 1.0f;
  if (c.specular > 0) surface.options |= SURFOPT_HIGHLIGHT;
  surface.luminosity = c.luminosity;
  if (c.maskedLights) {
    surface.lightMask = 1;
    for (uint32_t i = 0; i < MASKABLE_LIGHTS; ++i) surface.lightMaskLights[i] = (c.maskedLights >> i) & 1;
  }
  for (const LightSetup& setup : c.lights) {
    Entity& light = f.AddLight(setup.type, setup.colour, setup.intensity);
    light.hasRange = setup.range > 0;
    light.range.value = setup.range;
    light.coneCos.value = setup.coneCos;
    light.edgeRamp.value = setup.edgeRamp;
    for (int k = 0; k < 3; ++k) {
      light.cameraPosition[k] = setup.position[k];
      light.cameraDirection[k] = setup.direction[k];
    }
  }
  // ambientLit is stored blue first: ambient (10, 20, 30) goes in as 30, 20, 10.
  for (int k = 0; k < 3; ++k) f.scene.ambientLit[k] = static_cast<uint8_t>(c.ambient[2 - k]);
  LightSurfacePoint(f.renderer, f.scene, SceneLights(f.scene), surface, c.normal.data(), c.point.data());
  const uint32_t expected =
      uint32_t(c.expected[0]) << 16 | uint32_t(c.expected[1]) << 8 | uint32_t(c.expected[2]);
  EXPECT_EQ(f.renderer.litColour, expected) << std::hex << f.renderer.litColour;
  // The highlight is grey, one value in all three bytes: 127 becomes 0x7F7F7F.
  EXPECT_EQ(f.renderer.litSpecular, c.expectedSpecular * 0x010101u);
}

// A normal is fully lit when it points the way the light travels. The share is the dot product of
// the two, so (0, 0.6, 0.8) under light along +z takes 0.8 of 200, which is 160, and (0, 0, -1)
// takes nothing.
const Vec3 AHEAD = {0, 0, 1};
const Vec3 AT_TEN = {0, 0, 10};

// The light sits at the origin, so the distance is the length of the point. The cases expect a
// share of 1 - distance / range: at 10 of 20 red 200 becomes 100, and at 10 of 10 it is 0.
LightSetup Point(float range = 0) {
  LightSetup s;
  s.type = LIGHT_POINT;
  s.range = range;
  return s;
}

// Both values are compared with the cosine c between the spot's direction and the ray to the
// point. Light is full inside coneCos and gone at coneCos - edgeRamp: (6, 0, 8) has c = 0.8, the
// end of the ramp for 0.9 and 0.1. Without a ramp, c equal to coneCos is already dark. The spot
// cases set the normal along the ray, so slant takes nothing away.
LightSetup Spot(float coneCos, float edgeRamp) {
  LightSetup s;
  s.type = LIGHT_SPOT;
  s.coneCos = coneCos;
  s.edgeRamp = edgeRamp;
  return s;
}

// A negative intensity takes light away: red 200 at -2 is -400, so with ambient 30 the channel is
// held at 0.
LightSetup Distant(Vec3 colour, float intensity = 1.0f) {
  LightSetup s;
  s.colour = colour;
  s.intensity = intensity;
  return s;
}

// Sums are held to 0 .. 255 per channel: 200 + 200 gives 255 while 200 + 10 stays 210, and
// luminosity 60 turns 200 into 255 and 100 into 160. In the NaN case the first light drops out and
// the second still counts: green is 20 + 100 = 120. The names become test names, so they must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Model, Lighting,
    testing::Values(
        LightingCase{"distant_full", {LightSetup{}}, AHEAD, AT_TEN, {200, 100, 50}},
        LightingCase{"distant_slanted", {LightSetup{}}, {0, 0.6f, 0.8f}, AT_TEN, {160, 80, 40}},
        LightingCase{"distant_from_behind_leaves_ambient",
                     {LightSetup{}},
                     {0, 0, -1},
                     AT_TEN,
                     {10, 20, 30},
                     0,
                     0,
                     0,
                     0,
                     {10, 20, 30}},
        LightingCase{"point_without_range", {Point()}, AHEAD, AT_TEN, {200, 100, 50}},
        LightingCase{"point_half_way_into_its_range", {Point(20)}, AHEAD, AT_TEN, {100, 50, 25}},
        LightingCase{"point_at_its_range_is_dark", {Point(10)}, AHEAD, AT_TEN, {0, 0, 0}},
        LightingCase{"spot_inside_cone", {Spot(0.9f, 0.1f)}, AHEAD, AT_TEN, {200, 100, 50}},
        // c = 0.85: halfway through the edge ramp of 0.1 below the cone.
        LightingCase{
            "spot_in_edge", {Spot(0.9f, 0.1f)}, {0.52678f, 0, 0.85f}, {5.2678f, 0, 8.5f}, {100, 50, 25}},
        LightingCase{"spot_beyond_edge", {Spot(0.9f, 0.1f)}, {0.6f, 0, 0.8f}, {6, 0, 8}, {0, 0, 0}},
        LightingCase{"spot_without_edge_needs_strictly_inside",
                     {Spot(0.8f, 0.0f)},
                     {0.6f, 0, 0.8f},
                     {6, 0, 8},
                     {0, 0, 0}},
        LightingCase{"two_lights_saturate",
                     {Distant({200, 200, 200}), Distant({200, 10, 0})},
                     AHEAD,
                     AT_TEN,
                     {255, 210, 200}},
        LightingCase{"mask_admits_second_light_only",
                     {Distant({200, 0, 0}), Distant({0, 100, 0})},
                     AHEAD,
                     AT_TEN,
                     {0, 100, 0},
                     0,
                     0,
                     0b10},
        LightingCase{"mask_of_no_light", {Distant({200, 0, 0})}, AHEAD, AT_TEN, {0, 0, 0}, 0, 0, 1u << 8},
        LightingCase{"specular_saturates", {LightSetup{}}, AHEAD, AT_TEN, {200, 100, 50}, 255, 1.0f},
        LightingCase{"specular_quarter", {LightSetup{}}, AHEAD, AT_TEN, {200, 100, 50}, 127, 0.25f},
        LightingCase{"luminosity_saturates", {LightSetup{}}, AHEAD, AT_TEN, {255, 160, 110}, 0, 0, 0, 60},
        LightingCase{"negative_intensity_darkens_to_black",
                     {Distant({200, 100, 50}, -2.0f)},
                     AHEAD,
                     AT_TEN,
                     {0, 0, 0},
                     0,
                     0,
                     0,
                     0,
                     {30, 30, 30}},
        // Intensities no scene means, from broken or hostile scene text: held, not undefined.
        LightingCase{"huge_intensity_saturates",
                     {Distant({200, 100, 50}, 1e30f)},
                     AHEAD,
                     AT_TEN,
                     {255, 255, 255},
                     255,
                     1.0f},
        LightingCase{"infinite_intensity_saturates",
                     {Distant({200, 100, 50}, std::numeric_limits<float>::infinity())},
                     AHEAD,
                     AT_TEN,
                     {255, 255, 255},
                     255,
                     1.0f},
        LightingCase{"huge_negative_intensity_darkens_to_black",
                     {Distant({200, 100, 50}, -1e30f)},
                     AHEAD,
                     AT_TEN,
                     {0, 0, 0},
                     0,
                     1.0f,
                     0,
                     0,
                     {30, 30, 30}},
        LightingCase{"nan_intensity_adds_nothing",
                     {Distant({200, 100, 50}, std::numeric_limits<float>::quiet_NaN()), Distant({0, 100, 0})},
                     AHEAD,
                     AT_TEN,
                     {10, 120, 30},
                     255,
                     1.0f,
                     0,
                     0,
                     {10, 20, 30}}),
    [](const testing::TestParamInfo<LightingCase>& info) { return std::string(info.param.name); });

// SURF_TEX0 or SURF_TEX1 leaves the light unmultiplied at 0xC86432, unless SURFOPT_PROCEDURAL is
// set, which brings the surface colour back in.
TEST(LightingSurface, ColourMultipliesUnlessATextureCarriesIt) {
  EngineFixture f;
  Entity& light = f.AddLight(LIGHT_DISTANT, {200, 100, 50}, 1.0f);
  light.cameraDirection[2] = 1.0f;
  const float normal[3] = {0, 0, 1}, point[3] = {0, 0, 10};
  struct Case {
    uint32_t flags, options, expected;
  };
  // Surface colour (128, 255, 0): MulTable[128][200] = 100, MulTable[255][100] = 100, MulTable[0][50] = 0.
  for (const Case& c : {Case{SURF_GOURAUD, 0, 0x646400}, Case{SURF_GOURAUD | SURF_TEX0, 0, 0xC86432},
                        Case{SURF_GOURAUD | SURF_TEX1, 0, 0xC86432},
                        Case{SURF_GOURAUD | SURF_TEX0, SURFOPT_PROCEDURAL, 0x646400}}) {
    Surface& surface = f.AddSurface("coloured", c.flags, {128, 255, 0});
    surface.options = c.options;
    // One renderer serves all the cases, so each call must replace litColour, not add to the
    // previous result.
    LightSurfacePoint(f.renderer, f.scene, SceneLights(f.scene), surface, normal, point);
    EXPECT_EQ(f.renderer.litColour, c.expected) << "flags " << c.flags << " options " << c.options;
  }
}
}  // namespace
