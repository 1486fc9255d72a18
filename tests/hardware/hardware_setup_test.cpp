// SetupHardwareDisplay on scripted drivers: the format choice with its ranks and force16BitTextures,
// every failing step's text, both display forms, and the release.

#include "display/scripted_display_source.h"
#include "tests/hardware/hardware_fixture.h"

namespace {

constexpr Guid DEVICE_GUID = {{7, 7, 7}};

// Runs the setup against a driver whose formats each test spells out, so the outcome does not hang
// on the formats of the GL device. An offscreen context is still needed, as SetUp is inherited.
class HardwareSetup : public HardwareTest {
 protected:
  // The DirectDraw object holds a driver of the source: it goes first.
  ~HardwareSetup() override { Stop(); }

  // Starts on a scripted driver whose one device offers these formats.
  bool StartWith(std::vector<PixelFormat> zBuffers, std::vector<PixelFormat> textures, bool force16 = false,
                 bool windowed = true) {
    ScriptedDevice device;
    device.guid = DEVICE_GUID;
    device.zBufferFormats = std::move(zBuffers);
    device.textureFormats = std::move(textures);
    ScriptedDriver driver;
    driver.devices = {device};
    // A member and not a local, since the driver opened from it stays in use after this function
    // returns.
    source_ = std::make_unique<ScriptedDisplaySource>(ScriptedDisplaySet{{driver}});
    entry_ = {};
    entry_.guid = DEVICE_GUID;
    entry_.fogRange = true;
    HardwareStart start;
    start.driver = source_->OpenDriver(nullptr);
    start.device = &entry_;
    start.force16BitTextures = force16;
    start.windowed = windowed;
    return Start(std::move(start));
  }

  std::unique_ptr<ScriptedDisplaySource> source_;
  DeviceEntry entry_ = {};
};

// The true argument marks a depth format with stencil bits, which the setup passes over.
const PixelFormat Z16 = DepthFormat(16), Z24 = DepthFormat(24), Z32 = DepthFormat(32),
                  Z24S8 = DepthFormat(24, true), Z16S = DepthFormat(16, true);
const PixelFormat T32 = RgbFormat(32, 0xFF0000, 0xFF00, 0xFF), T565 = RgbFormat(16, 0xF800, 0x7E0, 0x1F),
                  T555 = RgbFormat(16, 0x7C00, 0x3E0, 0x1F),
                  A32 = RgbFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000),
                  A4444 = RgbFormat(16, 0xF00, 0xF0, 0xF, 0xF000),
                  A1555 = RgbFormat(16, 0x7C00, 0x3E0, 0x1F, 0x8000);

// T32 and A32 agree in bit count and colour masks, so flags and alpha mask have to be compared
// too.
bool Same(const PixelFormat& a, const PixelFormat& b) {
  return a.flags == b.flags && a.bitCount == b.bitCount && a.redMask == b.redMask &&
         a.greenMask == b.greenMask && a.blueMask == b.blueMask && a.alphaMask == b.alphaMask;
}

struct ChoiceCase {
  // Ends up in the gtest name, so it must be unique within the suite and made of letters, digits
  // and underscores.
  const char* name;
  std::vector<PixelFormat> zBuffers, textures;
  bool force16;
  PixelFormat zBuffer, texture, alphaTexture;
};

class FormatChoice : public HardwareSetup, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(FormatChoice, TakesTheHighestRank) {
  const ChoiceCase& c = GetParam();
  ASSERT_TRUE(StartWith(c.zBuffers, c.textures, c.force16)) << errorText;
  EXPECT_TRUE(Same(display.zBufferFormat, c.zBuffer));
  EXPECT_TRUE(Same(display.textureFormat, c.texture));
  EXPECT_TRUE(Same(display.alphaTextureFormat, c.alphaTexture));
}

// The lists are ordered so that rank and not position decides: Deepest takes Z32 from third place,
// and SixteenBitOrder takes 565 before 555 and 4444 before 1555. Forcing 16 bits turns the
// preference round, giving T565 although T32 comes first, but it is no strict demand: with only
// 32-bit textures on offer, those are taken.
INSTANTIATE_TEST_SUITE_P(
    Devices, FormatChoice,
    testing::Values(
        ChoiceCase{"Deepest", {Z16, Z24S8, Z32, Z24}, {T565, T32, A4444, A32}, false, Z32, T32, A32},
        ChoiceCase{"Forced565", {Z16}, {T32, T565, A32, A4444}, true, Z16, T565, A4444},
        ChoiceCase{"ForcedButOnly32", {Z24}, {T32, A32}, true, Z24, T32, A32},
        ChoiceCase{"SixteenBitOrder", {Z16}, {T555, T565, A1555, A4444}, false, Z16, T565, A4444},
        ChoiceCase{"FirstOfEqualRank", {Z16, DepthFormat(16)}, {T555, A1555}, false, Z16, T555, A1555}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

struct FailureCase {
  const char* name;
  std::vector<PixelFormat> zBuffers, textures;
  const char* text;
};

class SetupFailure : public HardwareSetup, public testing::WithParamInterface<FailureCase> {};

TEST_P(SetupFailure, LeavesTheStepsText) {
  const FailureCase& c = GetParam();
  EXPECT_FALSE(StartWith(c.zBuffers, c.textures));
  EXPECT_STREQ(errorText, c.text);
  ReleaseHardwareDisplay(display);  // what was made by then goes
  // The pointers must be null and not just released, since Stop releases the same display again in
  // the destructor.
  EXPECT_EQ(display.device, nullptr);
  EXPECT_EQ(display.primarySurface, nullptr);
}

// Each case passes the steps before its own: NoTextures has a usable depth format but only a
// texture with alpha, which does not count as a plain one, and NoAlphaTextures has only a plain
// one. UnmakeableZBuffer gets through the choice of formats and fails when the depth surface is
// made.
INSTANTIATE_TEST_SUITE_P(
    Devices, SetupFailure,
    testing::Values(
        FailureCase{"StencilOnly", {Z16S, Z24S8}, {T32, A32}, "Could not find any ZBuffer! Gulp ):"},
        FailureCase{"NoTextures", {Z16}, {A32}, "Could not find any compatible texture format!"},
        FailureCase{"NoAlphaTextures", {Z16}, {T565}, "Could not find any compatible alpha texture format!"},
        // a depth GL cannot attach
        FailureCase{"UnmakeableZBuffer",
                    {DepthFormat(40)},
                    {T32, A32},
                    "Could not create zbuffer!\nYour board maybe lack of memory. \n Please try a lower "
                    "resolution or a lower ZBuffer bit depth."}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(HardwareSetup, WithoutADirectDrawObjectCooperationFails) {
  // Start is not called here, so display has no DirectDraw object.
  EXPECT_FALSE(SetupHardwareDisplay(display, nullptr, errorText));
  EXPECT_STREQ(errorText, "Could not set cooperative level!");
}

TEST_F(HardwareSetup, FullScreenFlipsTheChainsBackBuffer) {
  ASSERT_TRUE(StartWith({Z24}, {T32, A32}, false, false)) << errorText;
  DirectDrawSurface* back = nullptr;
  ASSERT_FALSE(Failed(display.primarySurface->GetAttachedSurface(DDSCAPS_BACKBUFFER, &back)));
  EXPECT_EQ(back, display.renderSurface);
  // GetAttachedSurface added a reference, which has to be given back.
  back->Release();
  renderer.clearColour = Rgb(1, 2, 3);
  renderer.BeginFrame(true);
  Queue(0, 0, 32, 48, 10.0f, SurfaceWith(SURF_SOLID, Rgb(200, 0, 0)));
  DrawFrame();
  // What the primary surface shows after the flip.
  SurfaceDesc shown;
  ASSERT_FALSE(Failed(display.primarySurface->Lock(nullptr, &shown, DDLOCK_WAIT)));
  // The pitch is in bytes but the pointer steps in 4-byte pixels: at 256 bytes a row, 10 * 256 / 4
  // = 640 pixels, the start of row 10. Columns 5 and 40 lie inside and outside the rectangle,
  // which ends at x = 32.
  const auto* row = static_cast<const uint32_t*>(shown.surface) + 10 * shown.pitch / 4;
  EXPECT_EQ(row[5] & 0xFFFFFF, Rgb(200, 0, 0));
  EXPECT_EQ(row[40] & 0xFFFFFF, Rgb(1, 2, 3));
  display.primarySurface->Unlock(nullptr);
}

TEST_F(HardwareSetup, TheDeviceHasItsFixedStates) {
  ASSERT_TRUE(StartWith({Z16}, {T32, A32})) << errorText;
  Direct3DDevice& d = device();
  EXPECT_EQ(d.RenderState(D3DRENDERSTATE_SUBPIXEL), 1u);
  EXPECT_EQ(d.RenderState(D3DRENDERSTATE_DITHERENABLE), 1u);
  EXPECT_EQ(d.RenderState(D3DRENDERSTATE_TEXTUREPERSPECTIVE), 1u);
  // Vertices arrive already in screen space, so the device neither clips nor lights them.
  EXPECT_EQ(d.RenderState(D3DRENDERSTATE_CLIPPING), 0u);
  EXPECT_EQ(d.RenderState(D3DRENDERSTATE_LIGHTING), 0u);
  EXPECT_EQ(d.RenderState(D3DRENDERSTATE_ZFUNC), uint32_t{D3DCMP_LESSEQUAL});
  EXPECT_EQ(d.RenderState(D3DRENDERSTATE_ZWRITEENABLE), 1u);
  for (uint32_t stage : {0u, 1u}) {
    EXPECT_EQ(d.TextureStageState(stage, D3DTSS_MAGFILTER), uint32_t{D3DTFG_LINEAR});
    EXPECT_EQ(d.TextureStageState(stage, D3DTSS_MINFILTER), uint32_t{D3DTFN_LINEAR});
  }
  // Linear filtering is set for the first two stages, while stage 2 stays on point.
  EXPECT_EQ(d.TextureStageState(2, D3DTSS_MAGFILTER), uint32_t{D3DTFG_POINT});
  EXPECT_EQ(d.viewport().width, uint32_t{WIDTH});
  EXPECT_EQ(d.viewport().height, uint32_t{HEIGHT});
}

}  // namespace
