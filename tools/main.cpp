// vrn: the engine's command-line tool. "vrn FAMILY ..." runs one command family; "vrn --help" lists them.

#include <cstdio>
#include <cstring>

#include "resources/version.h"
#include "tools/command.h"
#include "tools/interruption.h"

namespace {
std::vector<RegisteredCommand>& Registry() {
  static std::vector<RegisteredCommand> commands;
  return commands;
}

void PrintUsage(FILE* out) {
  std::fprintf(out, "usage: vrn COMMAND [ARGS...]\n       vrn --help | --version\n\ncommands:\n");
  for (const RegisteredCommand& command : RegisteredCommands())
    std::fprintf(out, "  %-10s %s\n", command.name, command.summary);
  std::fprintf(out, "\n'vrn COMMAND --help' describes one command.\n");
}
}  // namespace

VrnCommand::VrnCommand(const char* name, const char* summary, CommandRun run) {
  Registry().push_back({name, summary, run});
}

const std::vector<RegisteredCommand>& RegisteredCommands() {
  return Registry();
}

int main(int argc, char** argv) {
  InstallInterruptionHandlers();
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    PrintUsage(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s\n", VersionLine("vrn").c_str());
    return 0;
  }
  for (const RegisteredCommand& command : RegisteredCommands()) {
    if (std::strcmp(command.name, argv[1]) == 0) return command.run(CommandArgs(argv + 2, argv + argc));
  }
  std::fprintf(stderr, "vrn: unknown command '%s'\n", argv[1]);
  PrintUsage(stderr);
  return 2;
}
