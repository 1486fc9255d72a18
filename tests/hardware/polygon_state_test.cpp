// The device state the hardware frame sets for a polygon: blend factors by transparency and flags, the
// stage operations by surface flags, fog by owner and additivity, and depth writes.

#include "raster/hardware/polygon_state.h"

#include "tests/hardware/hardware_fixture.h"

namespace {

// Each test starts from a running device. A test calls the function under test on a real device
// and then reads the device's states back, so it checks what was set and not merely what was
// returned.
class PolygonState : public HardwareTest {
 protected:
  void SetUp() override {
    HardwareTest::SetUp();
    // A skip in the base SetUp returns from that function alone. Without this check Start would
    // still run, and its failed assertion would turn a skip into a failure.
    if (IsSkipped()) return;
    ASSERT_TRUE(Start()) << errorText;
  }

  // The polygon holds the address of s and the owner pointer, so both must outlive it. A null
  // owner is a valid input: the fog cases below expect such a polygon to be fogged.
  ScreenPolygon PolygonOf(Surface& s, float transparency, Entity* owner = nullptr) {
    return ScreenPolygon{4, owner, &s, transparency, nullptr, 0};
  }
  uint32_t Render(uint32_t state) { return device().RenderState(state); }
  uint32_t Stage(uint32_t stage, uint32_t state) { return device().TextureStageState(stage, state); }
};

// One row of the blending table. Rows with blended false give 0 for both blend factors, and the
// test does not compare them.
struct BlendCase {
  const char* name;
  uint32_t flags, options;
  float transparency;
  bool blended;
  uint32_t srcBlend, destBlend;  // when blended
  uint32_t stage0AlphaOp, stage0AlphaArg1;
};

class BlendStates : public PolygonState, public testing::WithParamInterface<BlendCase> {};

// Stage 0 gets known alpha settings before the call. A row that expects D3DTOP_MODULATE and
// D3DTA_CURRENT therefore says that SetBlendState left the stage alone, and another value says
// that it wrote to it.
TEST_P(BlendStates, FollowTransparencyAndFlags) {
  const BlendCase& c = GetParam();
  // A state that the rules below must overwrite, or leave, as they say.
  device().SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  device().SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
  Surface& s = SurfaceWith(c.flags, 0, c.options);
  const ScreenPolygon polygon = PolygonOf(s, c.transparency);
  // The return value must agree with the device's blend enable. SetSurfaceState takes the same
  // kind of flag as its last argument. The false here is the fogged-scene argument, which the test
  // further down sets to true.
  EXPECT_EQ(SetBlendState(device(), polygon, false), c.blended);
  EXPECT_EQ(Render(D3DRENDERSTATE_ALPHABLENDENABLE), c.blended ? 1u : 0u);
  if (c.blended) {
    EXPECT_EQ(Render(D3DRENDERSTATE_SRCBLEND), c.srcBlend);
    EXPECT_EQ(Render(D3DRENDERSTATE_DESTBLEND), c.destBlend);
  } else {
    // An opaque polygon has the depth comparison set instead of blend factors, so its row checks
    // that in their place.
    EXPECT_EQ(Render(D3DRENDERSTATE_ZFUNC), uint32_t{D3DCMP_LESSEQUAL});
  }
  EXPECT_EQ(Stage(0, D3DTSS_ALPHAOP), c.stage0AlphaOp);
  EXPECT_EQ(Stage(0, D3DTSS_ALPHAARG1), c.stage0AlphaArg1);
}

// Alpha here means transparency, not opacity. With D3DBLEND_INVSRCALPHA and D3DBLEND_SRCALPHA the
// result is source * (1 - a) + destination * a, so "Transparent" at 0.5 mixes both halves and
// alpha 0 would be solid. "AdditiveQuarter" keeps the destination whole and adds source * 0.75.
// "Additive" at 0 needs no alpha, so its operation is disabled while the argument keeps its
// earlier value. In "TextureAlpha" the alpha comes from the texture even though the polygon has a
// transparency of 0.5.
INSTANTIATE_TEST_SUITE_P(
    Polygons, BlendStates,
    testing::Values(BlendCase{"Opaque", SURF_SOLID, 0, 0.0f, false, 0, 0, D3DTOP_MODULATE, D3DTA_CURRENT},
                    BlendCase{"Transparent", SURF_SOLID, 0, 0.5f, true, D3DBLEND_INVSRCALPHA,
                              D3DBLEND_SRCALPHA, D3DTOP_SELECTARG1, D3DTA_DIFFUSE},
                    BlendCase{"Additive", SURF_TEX0 | SURF_ADDITIVE, 0, 0.0f, true, D3DBLEND_ONE,
                              D3DBLEND_ONE, D3DTOP_DISABLE, D3DTA_CURRENT},
                    BlendCase{"AdditiveQuarter", SURF_TEX0 | SURF_ADDITIVE, 0, 0.25f, true,
                              D3DBLEND_INVSRCALPHA, D3DBLEND_ONE, D3DTOP_SELECTARG1, D3DTA_DIFFUSE},
                    // the transparency map's alpha comes from its own stage; stage 0 is left as it was
                    BlendCase{"TransparencyMap", SURF_TRANSMAP, 0, 0.0f, true, D3DBLEND_INVSRCALPHA,
                              D3DBLEND_SRCALPHA, D3DTOP_MODULATE, D3DTA_CURRENT},
                    BlendCase{"TextureAlpha", SURF_TEX0, SURFOPT_TEXALPHA, 0.5f, true, D3DBLEND_INVSRCALPHA,
                              D3DBLEND_SRCALPHA, D3DTOP_SELECTARG1, D3DTA_TEXTURE}),
    [](const testing::TestParamInfo<BlendCase>& info) { return std::string(info.param.name); });

// When hasOwner is false the polygon gets a null owner, and ownerUnaffected has no effect on the
// result.
struct FogCase {
  const char* name;
  uint32_t flags;
  bool ownerUnaffected, hasOwner;
  uint32_t fogEnable;
};

class FogStates : public PolygonState, public testing::WithParamInterface<FogCase> {};

TEST_P(FogStates, FollowOwnerAndAdditivity) {
  const FogCase& c = GetParam();
  // The owner is zeroed first, so the fog flag is the one member a case can change. It lives on
  // the stack and must stay in scope until SetPolygonFog returns.
  Entity owner{};
  owner.unaffectedByFog = c.ownerUnaffected;
  Surface& s = SurfaceWith(c.flags);
  const ScreenPolygon polygon = PolygonOf(s, 0.0f, c.hasOwner ? &owner : nullptr);
  SetPolygonFog(device(), polygon);
  EXPECT_EQ(Render(D3DRENDERSTATE_FOGENABLE), c.fogEnable);
}

// Fog is on unless something switches it off: an owner marked unaffected, or an additive surface.
// The additive row has an owner that does take fog, which shows that the surface flag is enough by
// itself. Fogging an added colour would add the fog colour to what already lies behind the
// polygon.
INSTANTIATE_TEST_SUITE_P(Polygons, FogStates,
                         testing::Values(FogCase{"Owned", SURF_SOLID, false, true, 1},
                                         FogCase{"Ownerless", SURF_SOLID, false, false, 1},
                                         FogCase{"Unaffected", SURF_SOLID, true, true, 0},
                                         FogCase{"Additive", SURF_TEX0 | SURF_ADDITIVE, false, true, 0}),
                         [](const testing::TestParamInfo<FogCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(PolygonState, OpaquePolygonsOfAFoggedSceneSwitchFogOn) {
  Surface& s = SurfaceWith(SURF_SOLID);
  // SetPolygonFog is not called here. With true as the last argument SetBlendState has to enable
  // fog itself for an opaque polygon.
  SetBlendState(device(), PolygonOf(s, 0.0f), true);
  EXPECT_EQ(Render(D3DRENDERSTATE_FOGENABLE), 1u);
}

// One row of the stage table. Array entries left out of a row are zero. That is harmless for
// colourArg1 and texCoord, because the test skips them for stages that are disabled or that select
// the second argument.
struct StageCase {
  const char* name;
  uint32_t flags, options;
  bool blended;
  // colour operation and first argument of stages 0..2, then stage alpha operations 0..2
  uint32_t colourOp[3], colourArg1[3];
  uint32_t alphaOp[3];
  uint32_t texCoord[3];
  uint32_t shade, zWrite;
};

class SurfaceStates : public PolygonState, public testing::WithParamInterface<StageCase> {};

// The expectations depend on what the stages held before the call. D3DTOP_MODULATE in alphaOp can
// mean that the stage was left untouched, so the seeding loop must run before SetSurfaceState.
TEST_P(SurfaceStates, FollowTheSurfaceFlags) {
  const StageCase& c = GetParam();
  // A previous surface's stages, all in use.
  for (uint32_t stage = 0; stage < 3; ++stage) {
    // D3DTOP_ADD is a live operation, so a stage that should have been switched off but was missed
    // shows up as still adding.
    device().SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_ADD);
    device().SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  }
  Surface& s = SurfaceWith(c.flags, 0, c.options);
  SetSurfaceState(device(), s, c.blended);
  // Stages after the first disabled colour operation are not drawn and keep what they had.
  bool drawn = true;
  for (uint32_t stage = 0; stage < 3; ++stage) {
    SCOPED_TRACE(stage);
    if (drawn) {
      EXPECT_EQ(Stage(stage, D3DTSS_COLOROP), c.colourOp[stage]);
    }
    // D3DTOP_SELECTARG2 ignores the first argument, so neither that argument nor the coordinate
    // index is checked for it.
    if (drawn && c.colourOp[stage] != D3DTOP_DISABLE && c.colourOp[stage] != D3DTOP_SELECTARG2) {
      EXPECT_EQ(Stage(stage, D3DTSS_COLORARG1), c.colourArg1[stage]);
      EXPECT_EQ(Stage(stage, D3DTSS_TEXCOORDINDEX), c.texCoord[stage]);
    }
    // Alpha operations are compared on all three stages, even on those past the end of the
    // pipeline, where the seeded value is expected to remain.
    EXPECT_EQ(Stage(stage, D3DTSS_ALPHAOP), c.alphaOp[stage]);
    // This is updated after the checks, so the stage that ends the pipeline still has its own
    // D3DTOP_DISABLE verified. For {SEL1, DIS, DIS} the colour operations of stages 0 and 1 are
    // compared and that of stage 2 is not.
    drawn = drawn && c.colourOp[stage] != D3DTOP_DISABLE;
  }
  EXPECT_EQ(Render(D3DRENDERSTATE_SHADEMODE), c.shade);
  EXPECT_EQ(Render(D3DRENDERSTATE_ZWRITEENABLE), c.zWrite);
}

// MOD and MODA have the same value. MODA is used in the alpha columns, where it is the seeded
// operation that the call left in place.
constexpr uint32_t DIS = D3DTOP_DISABLE, SEL1 = D3DTOP_SELECTARG1, SEL2 = D3DTOP_SELECTARG2,
                   MOD = D3DTOP_MODULATE, ADD = D3DTOP_ADD, MODA = D3DTOP_MODULATE;
constexpr uint32_t TEX = D3DTA_TEXTURE, CUR = D3DTA_CURRENT;
constexpr uint32_t FLAT = D3DSHADE_FLAT, GOURAUD = D3DSHADE_GOURAUD;

// In "ThreeStages" stage 0 selects the colour texture, stage 1 multiplies by the environment, and
// stage 2 passes the current colour on while its alpha operation selects the map's alpha. Each
// stage reads the coordinate set of its own number. Maps fill the stages from 0 without gaps, so
// an environment alone sits on stage 0. In blended rows with a colour texture, stage 0 keeps its
// alpha operation, the one SetBlendState chooses. Opaque rows disable it. Depth writes are off for
// blended surfaces and for SURFOPT_NOZWRITE.
INSTANTIATE_TEST_SUITE_P(
    Surfaces, SurfaceStates,
    testing::Values(
        // without a texture the first stage is off too: the diffuse colour is drawn as it is
        StageCase{"Solid", SURF_SOLID, 0, false, {DIS, DIS, DIS}, {}, {DIS, MODA, MODA}, {}, FLAT, 1},
        StageCase{"SolidNoZWrite",
                  SURF_SOLID,
                  SURFOPT_NOZWRITE,
                  false,
                  {DIS, DIS, DIS},
                  {},
                  {DIS, MODA, MODA},
                  {},
                  FLAT,
                  0},
        StageCase{"Gouraud", SURF_GOURAUD, 0, false, {DIS, DIS, DIS}, {}, {DIS, MODA, MODA}, {}, GOURAUD, 1},
        StageCase{"Texture", SURF_TEX0, 0, false, {SEL1, DIS, DIS}, {TEX}, {DIS, MODA, MODA}, {0}, FLAT, 1},
        StageCase{"LitTexture",
                  SURF_TEX0 | SURF_GOURAUD,
                  0,
                  false,
                  {MOD, DIS, DIS},
                  {TEX},
                  {DIS, MODA, MODA},
                  {0},
                  GOURAUD,
                  1},
        StageCase{"FlatLitTexture",
                  SURF_TEX0 | SURF_POLYCOLOUR,
                  0,
                  false,
                  {MOD, DIS, DIS},
                  {TEX},
                  {DIS, MODA, MODA},
                  {0},
                  FLAT,
                  1},
        StageCase{"EnvironmentOnly",
                  SURF_TEX1 | SURF_GOURAUD,
                  0,
                  false,
                  {MOD, DIS, DIS},
                  {TEX},
                  {DIS, MODA, MODA},
                  {0},
                  GOURAUD,
                  1},
        StageCase{"TextureAndEnvironment",
                  SURF_TEX0 | SURF_TEX1,
                  0,
                  true,
                  {SEL1, MOD, DIS},
                  {TEX, TEX},
                  {MODA, DIS, MODA},
                  {0, 1},
                  FLAT,
                  0},
        StageCase{"AddedEnvironment",
                  SURF_TEX0 | SURF_TEX1,
                  SURFOPT_TEX1ADD,
                  false,
                  {SEL1, ADD, DIS},
                  {TEX, TEX},
                  {DIS, MODA, MODA},
                  {0, 1},
                  FLAT,
                  1},
        StageCase{
            "TransparencyMap", SURF_TRANSMAP, 0, true, {SEL2, DIS, DIS}, {}, {SEL1, DIS, MODA}, {0}, FLAT, 0},
        // the map's alpha on stage 1 survives: the pipeline ends after it, on stage 2
        StageCase{"TextureAndTransparencyMap",
                  SURF_TEX0 | SURF_TRANSMAP,
                  0,
                  true,
                  {SEL1, SEL1, DIS},
                  {TEX, CUR},
                  {MODA, SEL1, DIS},
                  {0, 1},
                  FLAT,
                  0},
        StageCase{"ThreeStages",
                  SURF_TEX0 | SURF_TEX1 | SURF_TRANSMAP,
                  0,
                  true,
                  {SEL1, MOD, SEL1},
                  {TEX, TEX, CUR},
                  {MODA, DIS, SEL1},
                  {0, 1, 2},
                  FLAT,
                  0}),
    [](const testing::TestParamInfo<StageCase>& info) { return std::string(info.param.name); });

// This covers what the table leaves out: which texture lands on which stage, and the addressing
// mode.
TEST_F(PolygonState, SurfaceStateBindsTheStageTextures) {
  TexMap colour, environment;
  SurfaceDesc desc;
  desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  desc.caps = DDSCAPS_TEXTURE;
  desc.width = desc.height = 4;
  desc.pixelFormat = display.textureFormat;
  ASSERT_FALSE(Failed(display.directDraw->CreateSurface(desc, &colour.d3dTexture)));
  ASSERT_FALSE(Failed(display.directDraw->CreateSurface(desc, &environment.d3dTexture)));
  // These textures are created directly and not through TexMap::Upload, so the release function is
  // set by hand for the Release calls at the end.
  colour.releaseTexture = environment.releaseTexture = services.releaseTexture;
  Surface& s = SurfaceWith(SURF_TEX0 | SURF_TEX1);
  s.stageMap[STAGE_COLOUR] = &colour;
  s.stageMap[STAGE_ENVIRONMENT] = &environment;
  // A non-zero wrapV[0] selects wrapping on stage 0, and zero selects clamping. The second call
  // must replace the mode the first one left on the device.
  s.wrapV[0] = 2;
  SetSurfaceState(device(), s, false);
  EXPECT_EQ(device().Texture(0), colour.d3dTexture);
  EXPECT_EQ(device().Texture(1), environment.d3dTexture);
  EXPECT_EQ(Stage(0, D3DTSS_ADDRESSU), uint32_t{D3DTADDRESS_WRAP});
  s.wrapV[0] = 0;
  SetSurfaceState(device(), s, false);
  EXPECT_EQ(Stage(0, D3DTSS_ADDRESSU), uint32_t{D3DTADDRESS_CLAMP});
  // Unbind first, so that the device no longer refers to the textures when the maps release them.
  device().SetTexture(0, nullptr);
  device().SetTexture(1, nullptr);
  colour.Release();
  environment.Release();
}

}  // namespace
