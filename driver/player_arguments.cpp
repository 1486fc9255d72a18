/*
 * Reads the command line in one pass from left to right. Help, version and the first unusable
 * argument return at once, so nothing after them is looked at. When --data is repeated, the last
 * FILE wins.
 */
#include "driver/player_arguments.h"

#include <cstring>

const char PLAYER_USAGE[] =
    "usage: lumavo [--data FILE]\n"
    "       lumavo --help | --version\n"
    "\n"
    "Plays the Lumavo show: a setup dialog for the display and the sound, then 210 seconds of animated\n"
    "scenes in step with the music. Escape or closing the window ends it; Alt+Enter switches between\n"
    "the window and the full screen.\n"
    "\n"
    "  --data FILE  play the show packed in FILE\n"
    "  --help       print this help and exit\n"
    "  --version    print the version and exit\n"
    "\n"
    "Without --data the show is lumavo.klx in the current directory, or else the first one found in\n"
    "$XDG_DATA_HOME/lumavo (~/.local/share/lumavo), each of $XDG_DATA_DIRS/lumavo (/usr/local/share\n"
    "and /usr/share) and the share/lumavo directory of the installation the program belongs to.\n";

PlayerArguments ParsePlayerArguments(int argc, const char* const* argv) {
  PlayerArguments parsed;
  const auto unusable = [&parsed](std::string error) {
    parsed.action = PlayerArguments::UNUSABLE;
    parsed.error = std::move(error);
    return parsed;
  };
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      parsed.action = PlayerArguments::HELP;
      return parsed;
    }
    if (std::strcmp(arg, "--version") == 0) {
      parsed.action = PlayerArguments::VERSION;
      return parsed;
    }
    if (std::strcmp(arg, "--data") == 0 || std::strncmp(arg, "--data=", 7) == 0) {
      // Index 6 tells the two spellings apart. In --data=a.klx it holds '=' and the name starts at
      // index 7; in plain --data it is the terminating zero, so the next argument is taken and i
      // moves past it.
      const char* file = arg[6] == '=' ? arg + 7 : (i + 1 < argc ? argv[++i] : nullptr);
      // An empty name is refused too, because an empty dataFile means a search.
      if (!file || !*file) return unusable("--data needs a FILE");
      parsed.dataFile = file;
      continue;
    }
    return unusable(std::string("unknown argument '") + arg + "'");
  }
  return parsed;
}
