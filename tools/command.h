#pragma once
// The vrn command registry: each command family's source file registers itself with a static
// VrnCommand object, so adding a family touches no shared file.

#include <string>
#include <vector>

using CommandArgs = std::vector<std::string>;
using CommandRun = int (*)(const CommandArgs& args);  // args exclude "vrn" and the family name

struct VrnCommand {
  VrnCommand(const char* name, const char* summary, CommandRun run);
};

struct RegisteredCommand {
  const char* name;
  const char* summary;
  CommandRun run;
};

const std::vector<RegisteredCommand>& RegisteredCommands();
