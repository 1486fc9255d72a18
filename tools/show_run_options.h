#pragma once
// What vrn capture and vrn bench share: the options that choose how the show runs offline (--data, by
// default the show's lumavo.klx, --size, --mode, --fps) and the preparation of such a run.

#include <string>

#include "driver/offline_show.h"
#include "tools/options.h"

struct ShowRunRequest {
  std::string data;
  bool partial = false;  // --partial: the data may lack some of the show's files
  OfflineShowOptions show;
};

// The help line of --partial.
inline constexpr char PARTIAL_OPTION_HELP[] =
    "  --partial            play data that lacks some of the show's scenes, tracks or music: a missing\n"
    "                       scene plays as an empty one (without it, a missing file stops the run)\n";

// Takes the options out of `args`; failures are reported through args.error().
ShowRunRequest TakeShowRunOptions(ArgList& args, uint32_t defaultFramesPerSecond);

// Mounts the data, makes sure it holds every scene, track and the music of the show (unless partial),
// builds MulTable and, for hardware mode, makes sure an offscreen OpenGL context can be had. Returns an
// error text, empty when the show can run.
std::string PrepareShowRun(const ShowRunRequest& request);

// A time option in seconds as show time in whole milliseconds; outside the show it sets `error`.
uint32_t ShowTimeOption(double seconds, const char* name, std::string& error);
