// Extracting every entry of archives of 1 000 to 16 000 small entries, as vrn archive extract does
// (checked, unpacked beside their places, renamed in): the time per entry stays flat as the archive grows.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "archive/data_archive.h"
#include "tools/archive_extraction.h"

namespace {
namespace fs = std::filesystem;

// An archive of `count` entries named as the show names its pictures, a few directories deep.
fs::path MakeArchive(const fs::path& directory, int64_t count) {
  const fs::path path = directory / ("entries_" + std::to_string(count) + ".klx");
  if (fs::exists(path)) return path;
  DataArchive archive;
  archive.Create(path.c_str());
  const std::string bytes = "a picture's worth of bytes";
  for (int64_t i = 0; i < count; ++i) {
    const std::string name =
        "d:/lumavo/pics/set" + std::to_string(i % 8) + "/texture_" + std::to_string(i) + ".jpg";
    archive.AddEntry(name.c_str(), reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()));
  }
  archive.Close();
  return path;
}

void ExtractEveryEntry(benchmark::State& state) {
  const fs::path directory = fs::temp_directory_path() / ("vrn_bench_extract_" + std::to_string(getpid()));
  fs::create_directories(directory);
  const fs::path path = MakeArchive(directory, state.range(0));
  const fs::path target = directory / "out";
  DataArchive archive;
  if (archive.Open(path.c_str()) != ARCHIVE_OK) state.SkipWithError("the archive does not open");
  const std::vector<ExtractedEntry> entries = ReachableEntries(archive);
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(target);
    state.ResumeTiming();
    const std::string failure = ExtractEntries(archive, path.string(), entries, target, false);
    if (!failure.empty()) state.SkipWithError(failure.c_str());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
  archive.Close();
  fs::remove_all(directory);
}
BENCHMARK(ExtractEveryEntry)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
}  // namespace
