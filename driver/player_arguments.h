#pragma once
// The player's command line: normally empty; --data names another show, --help and --version answer and
// end the program.

#include <string>

struct PlayerArguments {
  enum Action { PLAY, HELP, VERSION, UNUSABLE } action = PLAY;
  std::string dataFile;  // empty: search the usual places (driver/data_search.h)
  std::string error;     // what made the command line unusable
};

PlayerArguments ParsePlayerArguments(int argc, const char* const* argv);

// What --help prints.
extern const char PLAYER_USAGE[];
