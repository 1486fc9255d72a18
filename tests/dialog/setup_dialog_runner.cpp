// Runs the setup dialog in a real GTK window over this machine's displays (or a named scripted set with
// --scripted NAME) and prints what the viewer chose on one line, for the tests that click it.

#include <cstdio>
#include <cstring>
#include <memory>

#include "display/enumerate_displays.h"
#include "display/scripted_display_source.h"
#include "display/sdl_display_source.h"
#include "driver/run_setup_dialog.h"
#include "driver/settings.h"

int main(int argc, char** argv) {
  std::unique_ptr<DisplaySource> source;
  if (argc == 3 && std::strcmp(argv[1], "--scripted") == 0) {
    const ScriptedDisplaySet* set = FindScriptedDisplaySet(argv[2]);
    if (!set) return 4;
    source = std::make_unique<ScriptedDisplaySource>(*set);
  } else {
    source = std::make_unique<SdlDisplaySource>();
  }
  if (!EnumerateDisplays(*source, displayConfigList)) {
    std::fprintf(stderr, "setup_dialog_runner: %s\n", displayConfigList.errorText);
    return 3;
  }
  source.reset();
  if (!RunSetupDialog(displayConfigList)) {
    std::fprintf(stderr, "setup_dialog_runner: cannot open a display for the setup dialog\n");
    return 2;
  }
  const DisplayConfig& config = displayConfigList.displayConfigs[settings.driverIndex];
  std::printf(
      "showState=%d renderMode=%d windowed=%d sound=%d force16=%d driver=%d hardware=%dx%dx%d "
      "software=%dx%dx%d\n",
      settings.showState, settings.renderMode, settings.windowed, settings.soundEnabled,
      settings.force16BitTextures, settings.driverIndex, config.hardwareMode.width,
      config.hardwareMode.height, config.hardwareMode.depth, config.softwareMode.width,
      config.softwareMode.height, config.softwareMode.depth);
  return 0;
}
