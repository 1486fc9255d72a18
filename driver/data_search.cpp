#include "driver/data_search.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "driver/show_table.h"

namespace {
constexpr char DATA_DIRECTORY[] = "lumavo";
// The base directories' defaults when their variables are unset or empty.
constexpr char DEFAULT_DATA_HOME[] = ".local/share";
constexpr char DEFAULT_DATA_DIRS[] = "/usr/local/share:/usr/share";

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Relative entries are ignored, as the base directory rules ask: they would depend on the current
// directory, which the first candidate already covers.
void AddCandidate(std::vector<std::string>& candidates, const std::filesystem::path& base) {
  if (!base.is_absolute()) return;
  candidates.push_back((base / DATA_DIRECTORY / SHOW_DATA_FILE).string());
}
}  // namespace

DataSearchEnvironment CurrentDataSearchEnvironment() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return {Variable("HOME"), Variable("XDG_DATA_HOME"), Variable("XDG_DATA_DIRS"),
          error ? "" : program.string()};
}

std::vector<std::string> ShowDataCandidates(const DataSearchEnvironment& environment) {
  std::vector<std::string> candidates{SHOW_DATA_FILE};
  if (!environment.dataHome.empty())
    AddCandidate(candidates, environment.dataHome);
  else if (!environment.home.empty())
    AddCandidate(candidates, std::filesystem::path(environment.home) / DEFAULT_DATA_HOME);

  const std::string dirs = environment.dataDirs.empty() ? DEFAULT_DATA_DIRS : environment.dataDirs;
  for (size_t start = 0; start <= dirs.size();) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    AddCandidate(candidates, dirs.substr(start, end - start));
    start = end + 1;
  }

  // PREFIX/bin/lumavo keeps its show in PREFIX/share/lumavo, wherever PREFIX was put.
  if (!environment.program.empty())
    AddCandidate(candidates,
                 std::filesystem::path(environment.program).parent_path().parent_path() / "share");
  return candidates;
}

std::string FindShowData(const DataSearchEnvironment& environment) {
  for (const std::string& candidate : ShowDataCandidates(environment)) {
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error) && access(candidate.c_str(), R_OK) == 0)
      return candidate;
  }
  return "";
}
