// lumavo: the player. Takes no arguments, reads "lumavo.klx" from the current directory, asks for the
// display and sound in the setup dialog and plays the show in its window, in step with the music.

#include <cstdio>
#include <memory>
#include <string>

#include "archive/data_archive.h"
#include "display/enumerate_displays.h"
#include "display/sdl_display_source.h"
#include "display/sdl_screen.h"
#include "driver/hardware_show_display.h"
#include "driver/run_setup_dialog.h"
#include "driver/settings.h"
#include "driver/show_music.h"
#include "driver/show_sequence.h"
#include "driver/show_table.h"
#include "driver/software_show_display.h"
#include "engine/renderer.h"
#include "images/mul_table.h"
#include "platform/message_box.h"
#include "platform/sdl/process_priority.h"
#include "platform/sdl/sdl_message_box.h"
#include "platform/sdl/sdl_tick_clock.h"
#include "platform/sdl/sdl_window_host.h"

namespace {
// Nothing can be shown without a display, not even a message box: the reason goes to standard error.
int NoDisplay(const std::string& reason) {
  std::fprintf(stderr, "lumavo: no display to show on: %s\n", reason.c_str());
  return 1;
}

void PlayShow() {
  SdlTickClock clock;
  SdlWindowHost window;
  SdlScreen screen(window);
  BassMusic music;
  SdlDisplaySource source;
  std::unique_ptr<ShowDisplay> display;
  if (settings.renderMode == RENDER_HARDWARE)
    display = std::make_unique<HardwareShowDisplay>(
        &source, &window, settings, displayConfigList.currentDevice, displayConfigList.deviceErrorText);
  else
    display = std::make_unique<SoftwareShowDisplay>(screen, window, settings, displayConfigList.errorText);
  RunShow(settings, ChosenDisplay(displayConfigList, settings), {clock, window, *display, music});
}
}  // namespace

int main() {
  InstallSdlMessageBoxes();
  if (!dataArchive.Mount(SHOW_DATA_FILE)) {
    ShowMessageBox("Data file is Missing!", "'Lumavo.Klx'");
    return 0;
  }
  std::string reason;
  if (!DisplayAvailable(&reason)) return NoDisplay(reason);

  // The settings start at their defaults (driver/settings.h): hardware, full screen, sound on.
  BuildMulTable();
  {
    SdlDisplaySource source;
    if (!EnumerateDisplays(source, displayConfigList)) {
      ShowMessageBox(displayConfigList.errorText, "DDRAW: Error");
      return 0;
    }
  }
  settings.driverIndex = 0;
  RaiseProcessPriority();

  if (!RunSetupDialog(displayConfigList)) return NoDisplay("the setup dialog cannot open its window");
  if (settings.showState == SHOW_EXIT) return 0;
  PlayShow();
  return 0;
}
