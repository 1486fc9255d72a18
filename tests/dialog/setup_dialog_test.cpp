// The setup dialog's procedure on a recording host over scripted displays: which modes are listed and
// selected, what a driver or device without a capability forces, and what the buttons leave behind.

#include "driver/setup_dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "display/enumerate_displays.h"
#include "display/scripted_display_source.h"
#include "driver/settings.h"
#include "resources/setup_dialog_template.h"
#include "tests/dialog/scripted_dialog_host.h"

namespace {
// The text expected in ID_WINDOWED_NOTE once windowed hardware rendering has been refused; until
// then the note holds NO_D3D_INFO_TEXT.
constexpr const char* WARNING = "WARNING! D3D can render windowed but NOT in this bit depth!";

// Builds the expected list text by itself instead of reading it from the table, so a changed label
// format fails here: Label(640, 480, 32) gives "640x480x32 bpp in FullScreen".
std::string Label(int32_t width, int32_t height, int32_t depth) {
  return std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth) +
         " bpp in FullScreen";
}

// A driver with exactly one device, which renders at deviceDepths. Whatever is not set here keeps
// its ScriptedDriver or ScriptedDevice default, so a test that depends on the GUID, has3D,
// desktopDepth or canRenderWindowed sets it on the result before enumerating.
ScriptedDriver Driver(const char* description, std::vector<ScriptedMode> modes,
                      std::vector<int32_t> deviceDepths) {
  ScriptedDriver driver;
  driver.description = description;
  ScriptedDevice device;
  device.name = "accelerator";
  device.renderDepths = std::move(deviceDepths);
  driver.devices = {device};
  driver.modes = std::move(modes);
  return driver;
}

// Contains both default modes, 320x240x32 for software at index 1 and 640x480x32 for hardware at
// index 3, so a device that renders 32 bits finds an exact match for either.
const std::vector<ScriptedMode> CLASSIC_MODES = {
    {320, 240, 16}, {320, 240, 32}, {640, 480, 16}, {640, 480, 32}, {800, 600, 32}};

}  // namespace

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to live in the namespace of
// DisplayMode. That is why the unnamed namespace is closed before it and reopened after it.
void PrintTo(const DisplayMode& mode, std::ostream* out) {
  *out << mode.width << "x" << mode.height << "x" << mode.depth;
}

namespace {
// Tests enumerate first, then adjust settings or stored modes, then call Init, and only then send
// commands. Enumerating fills in the default modes and Init reads what is there, so an adjustment
// made outside that window is overwritten or not shown.
class SetupDialogTest : public ::testing::Test {
 protected:
  // The dialog writes its choices to the global settings, so without this reset one test would
  // start from the choices of another.
  void SetUp() override { settings = ShowSettings{}; }

  // The source is destroyed on return, so the dialog works from the filled table alone. A failed
  // ASSERT leaves only this helper, not the test that called it.
  void Enumerate(ScriptedDisplaySet set) {
    ScriptedDisplaySource source(std::move(set));
    ASSERT_TRUE(EnumerateDisplays(source, *displays_));
  }

  void Init() { SetupDialogProc(host_, *displays_, DIALOG_INIT, 0); }
  void Command(int32_t id, DialogNotification notification = DIALOG_CLICKED) {
    SetupDialogProc(host_, *displays_, DIALOG_COMMAND, DialogCommandWord(id, notification));
  }
  // A check box changes itself before its command arrives.
  void Toggle(int32_t id) {
    host_.controls[id].checked = !host_.controls[id].checked;
    Command(id);
  }
  // The selection has to be in place before the notification goes out, because the message carries
  // the list's id and the notification but not the chosen index.
  void Choose(int32_t list, int32_t index) {
    host_.controls[list].selection = index;
    Command(list, DIALOG_SELECTION_CHANGED);
  }

  DisplayConfig& Config(int32_t index) { return displays_->displayConfigs[index]; }
  RecordedControl& Control(int32_t id) { return host_.controls[id]; }

  // Held by pointer so that a loop can swap in a fresh table for each case. References obtained
  // from Config do not outlive such a swap.
  std::unique_ptr<DisplayConfigList> displays_ = std::make_unique<DisplayConfigList>();
  ScriptedDialogHost host_;
};

// Hardware and software each keep a mode of their own: switching the renderer moves the selection
// from 640x480x32 to 320x240x32, and the stored hardware mode stays as it was.
TEST_F(SetupDialogTest, DefaultsChooseTheDefaultModes) {
  Enumerate({{Driver("card", CLASSIC_MODES, {16, 32})}});
  Init();
  EXPECT_EQ(Control(ID_DRIVER_LIST).items, std::vector<std::string>{"card"});
  EXPECT_EQ(Control(ID_DRIVER_LIST).selection, 0);
  EXPECT_EQ(Control(ID_MODE_LIST).items.size(), CLASSIC_MODES.size());
  EXPECT_EQ(host_.Selected(ID_MODE_LIST), Label(640, 480, 32));
  EXPECT_TRUE(Control(ID_HARDWARE).checked);
  EXPECT_FALSE(Control(ID_SOFTWARE).checked);
  EXPECT_EQ(displays_->currentConfig, &Config(0));
  EXPECT_EQ(displays_->currentDevice, &Config(0).devices[0]);

  Command(ID_SOFTWARE);
  EXPECT_EQ(settings.renderMode, RENDER_SOFTWARE);
  EXPECT_TRUE(Control(ID_SOFTWARE).checked);
  EXPECT_FALSE(Control(ID_HARDWARE).checked);
  EXPECT_EQ(host_.Selected(ID_MODE_LIST), Label(320, 240, 32));
  EXPECT_EQ(Config(0).softwareMode, (DisplayMode{320, 240, 32}));
  EXPECT_EQ(Config(0).hardwareMode, (DisplayMode{640, 480, 32}));
  EXPECT_FALSE(host_.ended);
}

// The wanted 640x480x32 is filtered out because the device renders 16 bits only. No 32-bit entry
// remains, so the size decides, and the last 640x480 entry wins; its depth of 16 is then written
// back to hardwareMode.
TEST_F(SetupDialogTest, HardwareListsOnlyDepthsTheDeviceRenders) {
  Enumerate(
      {{Driver("card", {{640, 480, 16, 60}, {640, 480, 16, 75}, {640, 480, 32}, {800, 600, 16}}, {16})}});
  Init();
  const std::vector<std::string> sixteenBit = {Label(640, 480, 16), Label(640, 480, 16), Label(800, 600, 16)};
  EXPECT_EQ(Control(ID_MODE_LIST).items, sixteenBit);
  EXPECT_EQ(Control(ID_MODE_LIST).selection, 1);  // the last 640 x 480 entry
  EXPECT_EQ(Config(0).hardwareMode, (DisplayMode{640, 480, 16}));

  // The device's depths limit the hardware list only, so the 32-bit mode returns and all four
  // entries show.
  Command(ID_SOFTWARE);
  EXPECT_EQ(Control(ID_MODE_LIST).items.size(), 4u);
}

// Runs in software, where no mode is filtered out, so each row's index counts directly into its
// modes.
TEST_F(SetupDialogTest, SelectionFallsBackFromExactToDepthToSizeToSecondEntry) {
  struct Case {
    const char* what;
    std::vector<ScriptedMode> modes;
    int32_t selection;
    DisplayMode mode;
  };
  // Differs from the default software mode, so a row that ends with this value shows that the
  // stored mode was left alone.
  const DisplayMode target = {640, 480, 24};
  // With 24-bit entries at 0 and 2, the depth rule picks 2; with 640x480 at 0 and 1, the size rule
  // picks 1. If neither matches, index 1 is taken, and a list too short to have one gets selection
  // -1 and keeps the stored mode.
  const Case cases[] = {
      {"exact", {{640, 480, 24}, {640, 480, 32}, {320, 240, 24}}, 0, {640, 480, 24}},
      {"last of the depth",
       {{320, 240, 24}, {640, 480, 32}, {800, 600, 24}, {1024, 768, 32}},
       2,
       {800, 600, 24}},
      {"last of the size", {{640, 480, 16}, {640, 480, 32}, {800, 600, 32}}, 1, {640, 480, 32}},
      {"second entry", {{320, 240, 16}, {800, 600, 32}, {1024, 768, 16}}, 1, {800, 600, 32}},
      {"single entry without match", {{800, 600, 32}}, -1, target},
      {"empty list", {}, -1, target},
  };
  for (const Case& c : cases) {
    settings = ShowSettings{};
    settings.renderMode = RENDER_SOFTWARE;
    displays_ = std::make_unique<DisplayConfigList>();
    Enumerate({{Driver("card", c.modes, {16, 24, 32})}});
    // Enumerating resets softwareMode to 320x240x32, so the target is written after it and before
    // Init looks for a match.
    Config(0).softwareMode = target;
    Init();
    EXPECT_EQ(Control(ID_MODE_LIST).selection, c.selection) << c.what;
    EXPECT_EQ(Config(0).softwareMode, c.mode) << c.what;
  }
}

// Two separate reasons rule hardware out: a driver without 3D even though it lists a device, and a
// driver with 3D settings untouched but no device.
TEST_F(SetupDialogTest, NoHardwareRenderingForcesSoftware) {
  ScriptedDriver without3D = Driver("2D card", CLASSIC_MODES, {32});
  without3D.has3D = false;
  ScriptedDriver withoutDevice = Driver("no device", CLASSIC_MODES, {});
  withoutDevice.devices.clear();
  for (const ScriptedDriver& driver : {without3D, withoutDevice}) {
    settings = ShowSettings{};
    displays_ = std::make_unique<DisplayConfigList>();
    Enumerate({{driver}});
    Init();
    // The first pass checks the state after Init, the second the state after a hardware command,
    // which must change nothing.
    for (int attempt = 0; attempt < 2; ++attempt) {
      EXPECT_EQ(settings.renderMode, RENDER_SOFTWARE) << driver.description;
      EXPECT_FALSE(Control(ID_HARDWARE).checked) << driver.description;
      EXPECT_FALSE(Control(ID_HARDWARE).enabled) << driver.description;
      EXPECT_TRUE(Control(ID_SOFTWARE).checked) << driver.description;
      // The software rasterizer's list: every mode, whatever the device renders.
      EXPECT_EQ(Control(ID_MODE_LIST).items.size(), CLASSIC_MODES.size()) << driver.description;
      EXPECT_EQ(host_.Selected(ID_MODE_LIST), Label(320, 240, 32)) << driver.description;
      EXPECT_TRUE(Control(ID_FULLSCREEN).enabled) << driver.description;
      Command(ID_HARDWARE);  // as if the viewer got to click it
    }
  }
}

TEST_F(SetupDialogTest, WindowedHardwareNeedsTheDesktopDepth) {
  ScriptedDriver driver = Driver("card", CLASSIC_MODES, {32});
  // The device renders 32 bits only, so hardware cannot draw into a 16-bit desktop. Init greys the
  // box even though full screen is already chosen.
  driver.desktopDepth = 16;
  Enumerate({{driver}});
  Init();
  EXPECT_TRUE(Control(ID_FULLSCREEN).checked);
  EXPECT_FALSE(Control(ID_FULLSCREEN).enabled);
  EXPECT_EQ(Control(ID_WINDOWED_NOTE).text, NO_D3D_INFO_TEXT);

  // Windowed asked for in hardware: refused with the warning.
  Toggle(ID_FULLSCREEN);
  EXPECT_FALSE(settings.windowed);
  EXPECT_TRUE(Control(ID_FULLSCREEN).checked);
  EXPECT_FALSE(Control(ID_FULLSCREEN).enabled);
  EXPECT_EQ(Control(ID_WINDOWED_NOTE).text, WARNING);

  // Software can always go windowed: the box is given back, the note stays.
  Command(ID_SOFTWARE);
  EXPECT_TRUE(Control(ID_FULLSCREEN).enabled);
  Toggle(ID_FULLSCREEN);
  EXPECT_TRUE(settings.windowed);
  EXPECT_FALSE(Control(ID_FULLSCREEN).checked);
  EXPECT_EQ(Control(ID_WINDOWED_NOTE).text, WARNING);

  // Switching back to hardware while windowed: warned and forced to full screen again.
  Command(ID_HARDWARE);
  EXPECT_FALSE(settings.windowed);
  EXPECT_TRUE(Control(ID_FULLSCREEN).checked);
  EXPECT_FALSE(Control(ID_FULLSCREEN).enabled);
}

// Here the limit belongs to the driver, so software rendering is held to full screen as well. The
// note keeps its neutral text, unlike the refusal of windowed hardware.
TEST_F(SetupDialogTest, DriverWithoutWindowedRenderingForcesFullScreen) {
  ScriptedDriver driver = Driver("add-on", CLASSIC_MODES, {16, 32});
  driver.canRenderWindowed = false;
  Enumerate({{driver}});
  settings.windowed = true;
  settings.renderMode = RENDER_SOFTWARE;
  Init();
  EXPECT_FALSE(settings.windowed);
  EXPECT_TRUE(Control(ID_FULLSCREEN).checked);
  EXPECT_FALSE(Control(ID_FULLSCREEN).enabled);
  EXPECT_EQ(Control(ID_WINDOWED_NOTE).text, NO_D3D_INFO_TEXT);
}

// The second driver has neither 32-bit nor 640x480 modes, so its hardware choice falls to index 1,
// 1024x768x16. The first driver's stored choice must survive the switch.
TEST_F(SetupDialogTest, ChoosingADriverShowsItsModesAndKeepsItsChoices) {
  ScriptedDriver second = Driver("second", {{512, 384, 16}, {1024, 768, 16}}, {16});
  second.guid = Guid{{2}};
  // With two devices the later one becomes current, which tells the selected device apart from
  // simply the first.
  second.devices.push_back(second.devices[0]);
  second.devices[1].name = "later accelerator";
  Enumerate({{Driver("first", CLASSIC_MODES, {16, 32}), second}});
  Init();
  Choose(ID_DRIVER_LIST, 1);
  EXPECT_EQ(settings.driverIndex, 1);
  EXPECT_EQ(displays_->currentConfig, &Config(1));
  EXPECT_EQ(displays_->currentDevice, &Config(1).devices[1]);
  EXPECT_EQ(Control(ID_DRIVER_LIST).selection, 1);
  EXPECT_EQ(Control(ID_MODE_LIST).items,
            (std::vector<std::string>{Label(512, 384, 16), Label(1024, 768, 16)}));
  EXPECT_EQ(Config(1).hardwareMode, (DisplayMode{1024, 768, 16}));  // the second entry
  EXPECT_EQ(Config(0).hardwareMode, (DisplayMode{640, 480, 32}));

  // Choosing a mode while in hardware writes hardwareMode only. softwareMode keeps its default,
  // although this driver does not list 320x240x32.
  Choose(ID_MODE_LIST, 0);
  EXPECT_EQ(Config(1).hardwareMode, (DisplayMode{512, 384, 16}));
  EXPECT_EQ(Config(1).softwareMode, (DisplayMode{320, 240, 32}));
  EXPECT_EQ(host_.Selected(ID_MODE_LIST), Label(512, 384, 16));
}

TEST_F(SetupDialogTest, InitShowsTheSettings) {
  Enumerate({{Driver("card", CLASSIC_MODES, {16, 32})}});
  settings.soundEnabled = false;
  settings.force16BitTextures = true;
  settings.windowed = true;
  settings.renderMode = RENDER_SOFTWARE;
  Init();
  EXPECT_FALSE(Control(ID_SOUND).checked);
  EXPECT_TRUE(Control(ID_FORCE_16BIT_TEXTURES).checked);
  EXPECT_FALSE(Control(ID_FULLSCREEN).checked);
  EXPECT_TRUE(Control(ID_SOFTWARE).checked);
  EXPECT_FALSE(Control(ID_HARDWARE).checked);
  EXPECT_TRUE(settings.windowed);
}

// Each row gives the full outcome, so it also checks what a command must leave alone:
// SHOW_LOADING, sound on and 16-bit textures off are the starting values.
TEST_F(SetupDialogTest, CommandsAndTheirEffects) {
  struct Case {
    const char* what;
    int32_t id;
    DialogNotification notification;
    int32_t showState;
    bool ended, sound, force16;
  };
  const Case cases[] = {
      {"start", ID_START, DIALOG_CLICKED, SHOW_PLAY, true, true, false},
      {"exit", ID_EXIT, DIALOG_CLICKED, SHOW_EXIT, true, true, false},
      {"sound", ID_SOUND, DIALOG_CLICKED, SHOW_LOADING, false, false, false},
      {"16-bit textures", ID_FORCE_16BIT_TEXTURES, DIALOG_CLICKED, SHOW_LOADING, false, true, true},
      {"not a plain click", ID_START, DIALOG_SELECTION_CHANGED, SHOW_LOADING, false, true, false},
      {"Enter", 1, DIALOG_CLICKED, SHOW_LOADING, false, true, false},
      {"Escape", 2, DIALOG_CLICKED, SHOW_LOADING, false, true, false},
  };
  Enumerate({{Driver("card", CLASSIC_MODES, {16, 32})}});
  for (const Case& c : cases) {
    settings = ShowSettings{};
    // A new host keeps the ended flag and the boxes of one row out of the next; the display table
    // can be shared.
    host_ = ScriptedDialogHost{};
    Init();
    // Command does not flip the box as Toggle does, so the sound and texture rows expect the
    // setting to change from its own value, not to be copied from the box.
    Command(c.id, c.notification);
    EXPECT_EQ(settings.showState, c.showState) << c.what;
    EXPECT_EQ(host_.ended, c.ended) << c.what;
    EXPECT_EQ(settings.soundEnabled, c.sound) << c.what;
    EXPECT_EQ(settings.force16BitTextures, c.force16) << c.what;
  }
}

// With an empty table there is no driver record to work on, yet Init and the start button still
// have to work, and the renderer falls back to software.
TEST_F(SetupDialogTest, NoDriverAtAll) {
  Enumerate({});
  Init();
  EXPECT_TRUE(Control(ID_DRIVER_LIST).items.empty());
  EXPECT_TRUE(Control(ID_MODE_LIST).items.empty());
  EXPECT_EQ(settings.renderMode, RENDER_SOFTWARE);
  EXPECT_FALSE(Control(ID_HARDWARE).enabled);
  Command(ID_START);
  EXPECT_EQ(settings.showState, SHOW_PLAY);
}

// Depths are looked up in a table indexed by depth. Values it does not cover, negative ones
// included, must count as not renderable: 48 and -8 drop out of the list, and a desktop depth of
// 64 rules out windowed hardware.
TEST_F(SetupDialogTest, DepthsOutsideTheRenderTableAreNeverRenderable) {
  ScriptedDriver driver = Driver("odd", {{640, 480, 48}, {640, 480, 32}, {800, 600, -8}}, {16, 32});
  driver.desktopDepth = 64;
  Enumerate({{driver}});
  Init();
  EXPECT_EQ(Control(ID_MODE_LIST).items, std::vector<std::string>{Label(640, 480, 32)});
  EXPECT_FALSE(Control(ID_FULLSCREEN).enabled);
}
}  // namespace
