// vrn: the engine's command-line tool. "vrn FAMILY ..." runs one command family; "vrn --help" lists them.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "resources/version.h"
#include "tools/atomic_output.h"
#include "tools/command.h"
#include "tools/interruption.h"

namespace {
// The list is a local static because command objects in other files register during static
// initialisation, whose order across files is not fixed; the first caller constructs it.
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

// What a command prints is part of what it does: output that never arrived (a full disk, a closed pipe)
// fails a run that would otherwise succeed. A failed run has said why already.
int Finish(const char* command, int status) {
  errno = 0;
  if (status != 0 || (std::fflush(stdout) == 0 && !std::ferror(stdout))) return status;
  const std::string name = *command ? std::string("vrn ") + command : "vrn";
  std::fputs(FileError(name + ": standard output", "cannot be written", errno).append("\n").c_str(), stderr);
  return 1;
}
}  // namespace

// Keeps the pointers, not copies of the texts, so pass string literals or other storage that lasts
// as long as the program.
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
    return Finish("", argc < 2 ? 2 : 0);
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s\n", VersionLine("vrn").c_str());
    return Finish("", 0);
  }
  for (const RegisteredCommand& command : RegisteredCommands()) {
    if (std::strcmp(command.name, argv[1]) == 0)
      return Finish(command.name, command.run(CommandArgs(argv + 2, argv + argc)));
  }
  std::fprintf(stderr, "vrn: unknown command '%s'\n", argv[1]);
  PrintUsage(stderr);
  return 2;
}
