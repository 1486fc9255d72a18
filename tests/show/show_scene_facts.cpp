/*
 * Gathers what the checks ask about a scene by running the command-line tool in both render modes
 * and parsing what it prints, with the scene text read straight from the staging directory.
 */
#include "tests/show/show_scene_facts.h"

#include <cstdio>
#include <cstdlib>

#include "platform/whole_file.h"

namespace {

std::filesystem::path BinaryDir() {
  const char* dir = std::getenv("VRN_BINARY_DIR");
  return dir ? dir : ".";
}

JsonValue Dump(const std::filesystem::path& staging, const std::string& key, const char* mode) {
  // The single quotes keep the shell from splitting or expanding the paths.
  return JsonValue::Parse(RunCommand(std::string(VRN_TOOL_PATH) + " scene dump --envelope --mode " + mode +
                                     " --data '" + staging.string() + "' '" + key + "'"));
}

}  // namespace

// Collects standard output only. If the pipe cannot be opened the result is empty.
std::string RunCommand(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[65536];
  size_t read;
  while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, read);
  pclose(pipe);
  return output;
}

ShowSceneFacts LoadShowScene(const std::string& name) {
  ShowSceneFacts facts;
  facts.key = "d:/lumavo/" + name + ".lws";
  facts.staging = BinaryDir() / "show-staging";
  facts.archive = BinaryDir() / "lumavo.klx";
  facts.software = Dump(facts.staging, facts.key, "software");
  facts.hardware = Dump(facts.staging, facts.key, "hardware");
  // On POSIX the key's "d:" is an ordinary directory name under staging.
  facts.text = WholeFile<std::string>(facts.staging / facts.key);
  return facts;
}
