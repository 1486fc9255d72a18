// lumavo: the player. Reads "lumavo.klx" from the current directory or where an installation keeps it
// (or the file --data names), asks for the display and sound in the setup dialog and plays the show in
// its window, in step with the music.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "archive/data_archive.h"
#include "display/enumerate_displays.h"
#include "display/sdl_display_source.h"
#include "display/software/sdl_screen.h"
#include "driver/application_id.h"
#include "driver/data_search.h"
#include "driver/hardware_show_display.h"
#include "driver/player_arguments.h"
#include "driver/run_setup_dialog.h"
#include "driver/settings.h"
#include "driver/show_music.h"
#include "driver/show_sequence.h"
#include "driver/software_show_display.h"
#include "engine/renderer.h"
#include "images/mul_table.h"
#include "platform/message_box.h"
#include "platform/sdl/process_priority.h"
#include "platform/sdl/sdl_message_box.h"
#include "platform/sdl/sdl_tick_clock.h"
#include "platform/sdl/sdl_window_host.h"
#include "resources/version.h"

namespace {
// Nothing can be shown without a display, not even a message box: the reason goes to standard error.
int NoDisplay(const std::string& reason) {
  std::fprintf(stderr, "lumavo: no display to show on: %s\n", reason.c_str());
  return 1;
}

// The answer to --help or --version is the run's result: when it cannot be written, the run fails.
int Answered() {
  errno = 0;  // a write that failed before the flush leaves no cause of its own
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  if (errno != 0)
    std::fprintf(stderr, "lumavo: standard output: cannot be written (%s)\n", std::strerror(errno));
  else
    std::fputs("lumavo: standard output: cannot be written\n", stderr);
  return 1;
}

// --help and --version answer and end the program, as does a command line it cannot use: the exit status;
// -1 to go on and play.
int Answer(const PlayerArguments& arguments) {
  switch (arguments.action) {
    case PlayerArguments::HELP:
      std::fputs(PLAYER_USAGE, stdout);
      return Answered();
    case PlayerArguments::VERSION:
      std::printf("%s\n", VersionLine("lumavo").c_str());
      return Answered();
    case PlayerArguments::UNUSABLE:
      std::fprintf(stderr, "lumavo: %s\n%s", arguments.error.c_str(), PLAYER_USAGE);
      return 2;
    case PlayerArguments::PLAY:
      break;
  }
  return -1;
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

int main(int argc, char** argv) {
  const PlayerArguments arguments = ParsePlayerArguments(argc, argv);
  if (const int status = Answer(arguments); status >= 0) return status;
  NameSdlProgram(PLAYER_APPLICATION_ID, PLAYER_DISPLAY_NAME);
  InstallSdlMessageBoxes();
  const std::string data =
      arguments.dataFile.empty() ? FindShowData(CurrentDataSearchEnvironment()) : arguments.dataFile;
  if (data.empty() || !dataArchive.Mount(data.c_str())) {
    ShowMessageBox("Data file is Missing!", "'Lumavo.Klx'");
    return 1;  // the message box is the user's answer, the status the caller's
  }
  std::string reason;
  if (!DisplayAvailable(&reason)) return NoDisplay(reason);

  // The settings start at their defaults (driver/settings.h): hardware, full screen, sound on.
  BuildMulTable();
  {
    SdlDisplaySource source;
    if (!EnumerateDisplays(source, displayConfigList)) {
      ShowMessageBox(displayConfigList.errorText, "DDRAW: Error");
      return 1;
    }
  }
  settings.driverIndex = 0;
  if (!RaiseProcessPriority())
    std::fprintf(stderr, "lumavo: no higher priority was granted; the show plays at normal priority\n");

  if (!RunSetupDialog(displayConfigList)) return NoDisplay("the setup dialog cannot open its window");
  if (settings.showState == SHOW_EXIT) return 0;
  PlayShow();
  return 0;
}
