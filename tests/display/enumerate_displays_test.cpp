// EnumerateDisplays over scripted display systems: what lands in the table, the defaults, the limits of
// the table and the error text each failing step leaves.

#include "display/enumerate_displays.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "display/scripted_display_source.h"
#include "platform/message_box.h"

namespace {
// Owns copies of both texts, so a test can read them after the handler's pointers are no longer
// valid.
struct ShownMessage {
  std::string text, caption;
};

// Enumerating can raise a message box, so the fixture installs a handler that records the message
// instead of showing it.
class EnumerateDisplaysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousHandler_ = SetMessageBoxHandler([this](const char* text, const char* caption) {
      messages_.push_back({text, caption});
    });
  }
  // The installed handler captures this fixture, so the previous one has to be put back before the
  // fixture is destroyed.
  void TearDown() override { SetMessageBoxHandler(std::move(previousHandler_)); }

  // The source is kept in source_ after the call so that tests can ask it how many drivers are
  // still open and which desktop depths were read. list_ is reused by repeated calls within a
  // test, and each run fills it from index 0 again.
  bool Enumerate(ScriptedDisplaySet set) {
    source_ = std::make_unique<ScriptedDisplaySource>(std::move(set));
    return EnumerateDisplays(*source_, *list_);
  }

  std::unique_ptr<DisplayConfigList> list_ = std::make_unique<DisplayConfigList>();
  std::unique_ptr<ScriptedDisplaySource> source_;
  std::vector<ShownMessage> messages_;

 private:
  MessageBoxHandler previousHandler_;
};

// The second byte is fixed at 0xAA so that even tag 0 gives a GUID different from the all-zero one
// of the primary driver.
Guid GuidOf(uint8_t tag) {
  return Guid{{tag, 0xAA}};
}

ScriptedDevice HardwareDevice(const char* name, uint8_t tag, std::vector<int32_t> depths = {16, 32}) {
  ScriptedDevice device;
  device.name = name;
  device.guid = GuidOf(tag);
  device.renderDepths = std::move(depths);
  return device;
}

// Leaves the GUID at its default, which marks the primary driver; further drivers in a set get one
// from GuidOf.
ScriptedDriver Driver(const char* description, std::vector<ScriptedMode> modes = {{640, 480, 16}}) {
  ScriptedDriver driver;
  driver.description = description;
  driver.devices = {HardwareDevice("device", 1)};
  driver.modes = std::move(modes);
  return driver;
}

// Three of the ten modes are 8-bit, at the start, in the middle and at the end, so seven remain,
// in their original order and without gaps. Modes that differ only in refresh rate both stay,
// which is why 640x480x16 appears twice.
TEST_F(EnumerateDisplaysTest, PaletteModesLeaveNoTrace) {
  ScriptedDriver driver = Driver("card", {{320, 240, 8},
                                          {320, 240, 16},
                                          {640, 480, 8},
                                          {640, 480, 16, 60},
                                          {640, 480, 16, 75},
                                          {640, 480, 32},
                                          {800, 600, 24},
                                          {800, 600, 32},
                                          {1024, 768, 32},
                                          {1024, 768, 8}});
  ASSERT_TRUE(Enumerate({{driver}}));
  const DisplayConfig& config = list_->displayConfigs[0];
  const char* expected[] = {"320x240x16 bpp in FullScreen", "640x480x16 bpp in FullScreen",
                            "640x480x16 bpp in FullScreen", "640x480x32 bpp in FullScreen",
                            "800x600x24 bpp in FullScreen", "800x600x32 bpp in FullScreen",
                            "1024x768x32 bpp in FullScreen"};
  // Stops the test on a wrong count, because the loop below uses modeCount to index the seven
  // expected labels.
  ASSERT_EQ(config.modeCount, 7);
  for (int32_t index = 0; index < config.modeCount; ++index) {
    EXPECT_STREQ(config.modes[index].label, expected[index]) << index;
    EXPECT_NE(config.modes[index].depth, 8) << index;
  }
  // The pitch is the width times the whole bytes per pixel: 800 * 4 = 3200 at 32 bits and 800 * 3
  // = 2400 at 24 bits.
  EXPECT_EQ(config.modes[5].pitch, 800 * 4);
  EXPECT_EQ(config.modes[4].pitch, 800 * 3);
}

TEST_F(EnumerateDisplaysTest, OnlyHardwareRasterizersBecomeDevices) {
  ScriptedDevice emulation = HardwareDevice("emulation", 9);
  emulation.hardwareRasterization = false;

  ScriptedDriver softwareOnly = Driver("software only");
  softwareOnly.devices = {emulation};
  ASSERT_TRUE(Enumerate({{softwareOnly}}));
  EXPECT_EQ(list_->displayConfigs[0].deviceCount, 0);
  // With no device the index is still 0, so deviceCount has to be checked before
  // devices[selectedDevice] is used.
  EXPECT_EQ(list_->displayConfigs[0].selectedDevice, 0);

  // The later hardware device is the one selected; skipped devices take no slot.
  ScriptedDriver twoDevices = Driver("two devices");
  // The emulation sits between the two hardware devices, so "second" lands in slot 1 only if the
  // skipped entry does not advance the count.
  twoDevices.devices = {HardwareDevice("first", 1), emulation, HardwareDevice("second", 2, {8, 24})};
  ASSERT_TRUE(Enumerate({{twoDevices}}));
  const DisplayConfig& config = list_->displayConfigs[0];
  ASSERT_EQ(config.deviceCount, 2);
  EXPECT_EQ(config.selectedDevice, 1);
  EXPECT_STREQ(config.devices[0].name, "first");
  EXPECT_STREQ(config.devices[1].name, "second");
  EXPECT_EQ(config.devices[1].guid, GuidOf(2));
  // Checks every index of the table, so a flag set for a depth the device did not report fails
  // too. Depth 8 stays set here, although 8-bit modes are dropped from the mode list.
  for (int32_t depth = 0; depth <= MAX_RENDER_DEPTH; ++depth)
    EXPECT_EQ(config.devices[1].canRender[depth], depth == 8 || depth == 24) << depth;
}

// The four limits all differ, so a swapped width and height or minimum and maximum would show. The
// two counts shrink to one byte: 0x0103 becomes 3 and 0x0202 becomes 2.
TEST_F(EnumerateDisplaysTest, DeviceDescriptionIsCopied) {
  ScriptedDriver driver = Driver("card");
  ScriptedDevice& device = driver.devices[0];
  device.minTextureWidth = 2;
  device.minTextureHeight = 4;
  device.maxTextureWidth = 1024;
  device.maxTextureHeight = 512;
  device.maxTextureBlendStages = 0x0103;  // only the low bytes are kept
  device.maxSimultaneousTextures = 0x0202;
  device.fogRange = false;
  ASSERT_TRUE(Enumerate({{driver}}));
  const DeviceEntry& entry = list_->displayConfigs[0].devices[0];
  EXPECT_EQ(entry.minTextureWidth, 2);
  EXPECT_EQ(entry.minTextureHeight, 4);
  EXPECT_EQ(entry.maxTextureWidth, 1024);
  EXPECT_EQ(entry.maxTextureHeight, 512);
  EXPECT_EQ(entry.maxTextureBlendStages, 3);
  EXPECT_EQ(entry.maxSimultaneousTextures, 2);
  EXPECT_FALSE(entry.fogRange);
  EXPECT_TRUE(messages_.empty());
}

// A minimum of 0 becomes 1 and a maximum of 0 becomes 256, while limits that are present stay as
// they are. A device with several missing limits raises a single message, as the row of four zeros
// shows.
TEST_F(EnumerateDisplaysTest, MissingTextureLimitsAreReportedAndReplaced) {
  struct Case {
    uint32_t minWidth, minHeight, maxWidth, maxHeight;
    uint16_t expected[4];
    bool reported;
  };
  // The check for a missing limit comes after the cut to 16 bits. 65536 therefore counts as
  // missing and is reported, while 70000 becomes 70000 - 65536 = 4464 and passes without a
  // message.
  const Case cases[] = {
      {0, 1, 2048, 2048, {1, 1, 2048, 2048}, true},
      {1, 1, 0, 0, {1, 1, 256, 256}, true},
      {0, 0, 0, 0, {1, 1, 256, 256}, true},
      // Limits are 16-bit: 65536 truncates to a missing limit, 70000 to 4464.
      {1, 1, 65536, 70000, {1, 1, 256, 4464}, true},
      {8, 8, 70000, 1024, {8, 8, 4464, 1024}, false},
  };
  for (const Case& c : cases) {
    // All rows share one fixture, so a message from an earlier row would otherwise be counted
    // again.
    messages_.clear();
    ScriptedDriver driver = Driver("card");
    driver.devices[0].minTextureWidth = c.minWidth;
    driver.devices[0].minTextureHeight = c.minHeight;
    driver.devices[0].maxTextureWidth = c.maxWidth;
    driver.devices[0].maxTextureHeight = c.maxHeight;
    ASSERT_TRUE(Enumerate({{driver}}));
    const DeviceEntry& entry = list_->displayConfigs[0].devices[0];
    const uint16_t limits[] = {entry.minTextureWidth, entry.minTextureHeight, entry.maxTextureWidth,
                               entry.maxTextureHeight};
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(limits[i], c.expected[i]) << c.minWidth << " " << c.maxWidth << " " << i;
    // Must stop the test on a mismatch, since messages_[0] is read next.
    ASSERT_EQ(messages_.size(), c.reported ? 1u : 0u) << c.minWidth << " " << c.maxWidth;
    if (c.reported) {
      EXPECT_EQ(messages_[0].text,
                "One of your 3D accelerator seems to be very old\nDirect3D might not work ):");
      EXPECT_EQ(messages_[0].caption, "Sorry...");
    }
  }
}

// The drivers differ in GUID, desktop depth, capabilities and number of modes, so a value written
// to the wrong record is noticed.
TEST_F(EnumerateDisplaysTest, ThreeDriversEachGetTheirOwnRecord) {
  ScriptedDriver primary = Driver("primary", {{640, 480, 16}});
  primary.desktopDepth = 16;
  ScriptedDriver second = Driver("second", {{800, 600, 32}, {1024, 768, 32}});
  second.guid = GuidOf(2);
  second.desktopDepth = 32;
  second.has3D = false;
  ScriptedDriver third = Driver("third", {{512, 384, 16}, {640, 400, 16}, {640, 480, 32}});
  third.guid = GuidOf(3);
  third.desktopDepth = 24;
  third.canRenderWindowed = false;
  ASSERT_TRUE(Enumerate({{primary, second, third}}));

  ASSERT_EQ(list_->driverCount, 3);
  // The desktop depth belongs to the whole list and comes from the first driver, so 16 is expected
  // rather than the 32 or 24 of the others. The recorded reads confirm that only driver 0 was
  // asked.
  EXPECT_EQ(list_->desktopDepth, 16);
  EXPECT_EQ(source_->desktopDepthReads(), std::vector<int32_t>{0});
  EXPECT_EQ(source_->openDrivers(), 0);
  const char* descriptions[] = {"primary", "second", "third"};
  const int32_t modeCounts[] = {1, 2, 3};
  for (int32_t index = 0; index < 3; ++index) {
    const DisplayConfig& config = list_->displayConfigs[index];
    EXPECT_STREQ(config.description, descriptions[index]);
    EXPECT_EQ(config.modeCount, modeCounts[index]);
    // The defaults are the same for each driver and are not checked against its modes: the primary
    // lists only 640x480x16 and still starts with 640x480x32. Matching them to a real entry is
    // left to the setup dialog.
    EXPECT_EQ(config.hardwareMode.width, 640);
    EXPECT_EQ(config.hardwareMode.height, 480);
    EXPECT_EQ(config.hardwareMode.depth, 32);
    EXPECT_EQ(config.softwareMode.width, 320);
    EXPECT_EQ(config.softwareMode.height, 240);
    EXPECT_EQ(config.softwareMode.depth, 32);
  }
  EXPECT_EQ(list_->displayConfigs[0].guid, Guid{});
  EXPECT_EQ(list_->displayConfigs[2].guid, GuidOf(3));
  EXPECT_TRUE(list_->displayConfigs[0].has3D);
  EXPECT_FALSE(list_->displayConfigs[1].has3D);
  EXPECT_TRUE(list_->displayConfigs[1].canRenderWindowed);
  EXPECT_FALSE(list_->displayConfigs[2].canRenderWindowed);
  EXPECT_STREQ(list_->displayConfigs[2].modes[1].label, "640x400x16 bpp in FullScreen");
  // What stays behind for the driver to show if the display start fails later.
  EXPECT_STREQ(list_->errorText, "Failed to enumerate display modes.");
  // Both texts are present after a successful run, so only the return value tells whether
  // enumeration failed.
  EXPECT_STREQ(list_->deviceErrorText, "Failed to enumerate devices!");
}

// An empty system is a success, so a caller has to look at driverCount before it uses
// displayConfigs[0].
TEST_F(EnumerateDisplaysTest, NoDriverAtAllSucceeds) {
  ASSERT_TRUE(Enumerate({}));
  EXPECT_EQ(list_->driverCount, 0);
}

// Offers ten devices and 130 modes on the first driver, and ten drivers in all. Each table keeps
// the first entries that fit and drops the rest, and the call still succeeds.
TEST_F(EnumerateDisplaysTest, FullTablesStopTheEnumeration) {
  ScriptedDriver crowded = Driver("crowded", {});
  crowded.devices.clear();
  for (uint8_t tag = 0; tag < 10; ++tag) crowded.devices.push_back(HardwareDevice("device", tag));
  // The width is the index plus one, so the label of the last stored mode shows which entry it
  // was: index 127 holds width 128.
  for (int32_t width = 1; width <= 130; ++width) crowded.modes.push_back({width, 100, 16});
  ScriptedDisplaySet set{{crowded}};
  for (uint8_t tag = 1; tag < 10; ++tag) {
    ScriptedDriver more = Driver("more");
    more.guid = GuidOf(tag);
    set.drivers.push_back(more);
  }
  ASSERT_TRUE(Enumerate(set));
  EXPECT_EQ(list_->driverCount, MAX_DISPLAY_DRIVERS);
  const DisplayConfig& config = list_->displayConfigs[0];
  EXPECT_EQ(config.deviceCount, MAX_DISPLAY_DEVICES);
  // The selected device is the last one stored, not the last one offered, so the index stays
  // within the table.
  EXPECT_EQ(config.selectedDevice, MAX_DISPLAY_DEVICES - 1);
  EXPECT_EQ(config.devices[MAX_DISPLAY_DEVICES - 1].guid, GuidOf(MAX_DISPLAY_DEVICES - 1));
  EXPECT_EQ(config.modeCount, MAX_DISPLAY_MODES);
  EXPECT_STREQ(config.modes[MAX_DISPLAY_MODES - 1].label, "128x100x16 bpp in FullScreen");
}

// One byte of each text field is reserved for the terminator, so 400 and 300 characters are both
// cut to DISPLAY_TEXT_SIZE - 1. Building a std::string from the field relies on that terminator.
TEST_F(EnumerateDisplaysTest, LongDescriptionsAreCutToTheRecord) {
  ScriptedDriver driver = Driver(std::string(400, 'd').c_str());
  driver.devices[0].name = std::string(300, 'n');
  ASSERT_TRUE(Enumerate({{driver}}));
  EXPECT_EQ(std::string(list_->displayConfigs[0].description), std::string(DISPLAY_TEXT_SIZE - 1, 'd'));
  EXPECT_EQ(std::string(list_->displayConfigs[0].devices[0].name), std::string(DISPLAY_TEXT_SIZE - 1, 'n'));
}

// Each row makes one step fail and checks both texts. errorText names the failing stage, while
// deviceErrorText tells how far the 3D part got, possibly for an earlier driver.
TEST_F(EnumerateDisplaysTest, FailingStepsNameThemselves) {
  constexpr const char* DIRECTX = "Please make sure you have at least M$ DirectX 7";
  constexpr const char* EXTRA_INFOS = "Could not retrieve extra infos for device.";
  struct Case {
    int32_t failingDriver;  // -1: the driver list itself
    ScriptedStep step;
    const char* errorText;
    const char* deviceErrorText;  // nullptr: not reached
  };
  // When driver 1 fails to open, deviceErrorText still holds what the completed pass over driver 0
  // left. When driver 0 fails before its devices are reached, the text stays empty. The OPEN_3D
  // row gives the cause in deviceErrorText, while errorText keeps the more general message.
  const Case cases[] = {
      {-1, ScriptedStep::NONE, DIRECTX, nullptr},
      {1, ScriptedStep::OPEN, DIRECTX, "Failed to enumerate devices!"},
      {0, ScriptedStep::COOPERATION, DIRECTX, nullptr},
      {0, ScriptedStep::DESKTOP_DEPTH, "Failed to create desktop surface", nullptr},
      {0, ScriptedStep::IDENTIFIER, EXTRA_INFOS, nullptr},
      {1, ScriptedStep::CAPS, EXTRA_INFOS, "Failed to enumerate devices!"},
      {0, ScriptedStep::OPEN_3D, EXTRA_INFOS,
       "Could not retrieve a D3D interface for this board...\nMaybe it has no 3D capabilities"},
      {0, ScriptedStep::DEVICES, EXTRA_INFOS, "Failed to enumerate devices!"},
      {1, ScriptedStep::MODES, "Failed to enumerate display modes.", "Failed to enumerate devices!"},
  };
  for (const Case& c : cases) {
    ScriptedDriver second = Driver("second");
    second.guid = GuidOf(2);
    ScriptedDisplaySet set{{Driver("first"), second}};
    // A failing driver list belongs to the whole set, so the row with -1 sets this flag and must
    // not index drivers.
    if (c.failingDriver < 0)
      set.driverListFails = true;
    else
      set.drivers[c.failingDriver].failingStep = c.step;
    // A fresh list per row makes an empty deviceErrorText mean that the step was not reached; a
    // reused one could still hold the previous row's text.
    list_ = std::make_unique<DisplayConfigList>();
    EXPECT_FALSE(Enumerate(set)) << c.errorText;
    EXPECT_STREQ(list_->errorText, c.errorText) << static_cast<int>(c.step);
    EXPECT_STREQ(list_->deviceErrorText, c.deviceErrorText ? c.deviceErrorText : "")
        << static_cast<int>(c.step);
    // A failure at any of these steps must also close the drivers opened so far.
    EXPECT_EQ(source_->openDrivers(), 0) << static_cast<int>(c.step);
  }
}
}  // namespace
