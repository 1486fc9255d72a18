#pragma once
// `vrn scene SUBCOMMAND ...`: each subcommand registers itself with a static SceneSubcommand, so that
// one in another file (the engine's `queue`) joins the family without touching this one.

#include "tools/command.h"

struct SceneSubcommand {
  // `usage` is the one-line synopsis printed by `vrn scene --help`.
  SceneSubcommand(const char* name, const char* usage, CommandRun run);
};
