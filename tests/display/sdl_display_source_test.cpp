// The real display back-end on X servers of the test's own: what SDL and OpenGL report becomes drivers,
// a device and modes, and a server without a display or without OpenGL is told apart.

#include "display/sdl_display_source.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "display/enumerate_displays.h"
#include "tests/display/private_xvfb.h"

namespace {
// Runs the SDL back-end against real Xvfb servers and checks the list that EnumerateDisplays
// builds from it. A test first calls StartServer(), which starts a server and points the
// environment at it, and only then creates an SdlDisplaySource, directly or through Enumerate().
// The screen size, depth and server options chosen there decide which modes, desktop depth and
// device are expected. The last test uses no fixture and points at a display number with no server
// of its own.
class SdlDisplaySourceTest : public ::testing::Test {
 protected:
  // Points SDL at a fresh server of the given screen.
  void StartServer(const std::string& screen, const std::vector<std::string>& options = {}) {
    ASSERT_TRUE(server_.Start(screen, options)) << "Xvfb did not start";
    setenv("DISPLAY", server_.display().c_str(), 1);
    // A Wayland session or a forced video driver on the developer's machine could make SDL pass
    // over the X server just named in DISPLAY, so both variables are removed.
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
  }

  // The source lives only for this call, and the tests read the results from list_ after it is
  // gone.
  bool Enumerate() {
    SdlDisplaySource source;
    return EnumerateDisplays(source, *list_);
  }

  std::vector<std::string> ModeLabels() const {
    std::vector<std::string> labels;
    const DisplayConfig& config = list_->displayConfigs[0];
    for (int32_t index = 0; index < config.modeCount; ++index) labels.push_back(config.modes[index].label);
    return labels;
  }

  PrivateXvfb server_;
  std::unique_ptr<DisplayConfigList> list_ = std::make_unique<DisplayConfigList>();
};

TEST_F(SdlDisplaySourceTest, OpenGlDisplayIsOneDriverWithOneDevice) {
  StartServer("1024x768x24");
  std::string reason;
  ASSERT_TRUE(DisplayAvailable(&reason)) << reason;
  ASSERT_TRUE(Enumerate()) << list_->errorText;

  ASSERT_EQ(list_->driverCount, 1);
  // A screen of depth 24 is reported as a 32-bit desktop, while the 16-bit server further down is
  // reported as 16.
  EXPECT_EQ(list_->desktopDepth, 32);
  const DisplayConfig& config = list_->displayConfigs[0];
  EXPECT_TRUE(config.has3D);
  EXPECT_TRUE(config.canRenderWindowed);
  ASSERT_EQ(config.deviceCount, 1);
  const DeviceEntry& device = config.devices[0];
  EXPECT_NE(std::string(config.description).find(device.name), std::string::npos) << config.description;
  EXPECT_GT(std::string(device.name).size(), 0u);
  for (int32_t depth = 0; depth <= MAX_RENDER_DEPTH; ++depth)
    EXPECT_EQ(device.canRender[depth], depth == 16 || depth == 24 || depth == 32) << depth;
  EXPECT_EQ(device.minTextureWidth, 1);
  EXPECT_EQ(device.minTextureHeight, 1);
  // Every OpenGL 3.3 context takes 1024; more than 2048 is never asked for.
  EXPECT_GE(device.maxTextureWidth, 1024);
  EXPECT_LE(device.maxTextureWidth, 2048);
  EXPECT_EQ(device.maxTextureHeight, device.maxTextureWidth);
  EXPECT_TRUE(device.fogRange);

  // Four sizes in rising order, each at 16 and then 32 bits, give eight modes. The comparison is
  // of the whole list, so the order counts too.
  const std::vector<std::string> expected = {
      "320x240x16 bpp in FullScreen",  "320x240x32 bpp in FullScreen", "640x480x16 bpp in FullScreen",
      "640x480x32 bpp in FullScreen",  "800x600x16 bpp in FullScreen", "800x600x32 bpp in FullScreen",
      "1024x768x16 bpp in FullScreen", "1024x768x32 bpp in FullScreen"};
  EXPECT_EQ(ModeLabels(), expected);
}

TEST_F(SdlDisplaySourceTest, ClassicModesOnlyWhereTheyFit) {
  StartServer("800x600x24");
  ASSERT_TRUE(Enumerate()) << list_->errorText;
  // 1024x768 does not fit on an 800x600 screen, which leaves three sizes at two depths, six modes.
  const std::vector<std::string> expected = {"320x240x16 bpp in FullScreen", "320x240x32 bpp in FullScreen",
                                             "640x480x16 bpp in FullScreen", "640x480x32 bpp in FullScreen",
                                             "800x600x16 bpp in FullScreen", "800x600x32 bpp in FullScreen"};
  EXPECT_EQ(ModeLabels(), expected);
}

TEST_F(SdlDisplaySourceTest, SixteenBitDesktop) {
  StartServer("1024x768x16");
  ASSERT_TRUE(Enumerate()) << list_->errorText;
  EXPECT_EQ(list_->desktopDepth, 16);
}

TEST_F(SdlDisplaySourceTest, WithoutOpenGlThereIsNoDevice) {
  // Switching off the GLX extension leaves a working X server without OpenGL: windows and all
  // eight modes remain, and only has3D and the device are lost. The enumeration still succeeds.
  StartServer("1024x768x24", {"-extension", "GLX"});
  ASSERT_TRUE(Enumerate()) << list_->errorText;
  ASSERT_EQ(list_->driverCount, 1);
  EXPECT_FALSE(list_->displayConfigs[0].has3D);
  EXPECT_TRUE(list_->displayConfigs[0].canRenderWindowed);
  EXPECT_EQ(list_->displayConfigs[0].deviceCount, 0);
  EXPECT_EQ(list_->displayConfigs[0].modeCount, 8);
}

TEST_F(SdlDisplaySourceTest, DeviceOffersTheFormatsOpenGlUploads) {
  StartServer("1024x768x24");
  ASSERT_TRUE(Enumerate()) << list_->errorText;
  // Enumerate() has already destroyed its own source, so the driver is opened from a new one; the
  // device guid found in the first run must be valid here as well.
  SdlDisplaySource source;
  std::unique_ptr<DisplayDriver> driver = source.OpenDriver(nullptr);
  ASSERT_TRUE(driver);
  // The counter travels through the context pointer, and returning true lets the enumeration go on
  // to the next format.
  auto count = [](const PixelFormat&, void* context) {
    ++*static_cast<int*>(context);
    return true;
  };
  int zBuffers = 0, textures = 0;
  const Guid device = list_->displayConfigs[0].devices[0].guid;
  EXPECT_TRUE(driver->EnumZBufferFormats(device, count, &zBuffers));
  EXPECT_TRUE(driver->EnumTextureFormats(device, count, &textures));
  // The device's own list, which the player and the tools then choose from alike.
  EXPECT_EQ(zBuffers, int(std::size(GL_ZBUFFER_FORMATS)));
  EXPECT_EQ(textures, int(std::size(GL_TEXTURE_FORMATS)));
  // The check above follows the table whatever its size, so this fixed number is what notices an
  // added or removed format.
  EXPECT_EQ(textures, 7);
  // A guid that belongs to no device makes the call fail instead of listing the formats of the
  // only device.
  EXPECT_FALSE(driver->EnumTextureFormats(Guid{{1, 2, 3}}, count, &textures));
}

TEST(DisplayAvailableTest, NoServerMeansNoDisplay) {
  setenv("DISPLAY", ":65000", 1);
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  std::string reason;
  EXPECT_FALSE(DisplayAvailable(&reason));
  EXPECT_FALSE(reason.empty());
  auto list = std::make_unique<DisplayConfigList>();
  SdlDisplaySource source;
  // Without a display the enumeration fails with the same text that the scripted tests expect when
  // the driver list or the opening of a driver fails.
  EXPECT_FALSE(EnumerateDisplays(source, *list));
  EXPECT_STREQ(list->errorText, "Please make sure you have at least M$ DirectX 7");
}
}  // namespace
