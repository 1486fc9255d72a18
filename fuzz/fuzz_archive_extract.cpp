// vrn archive extract on arbitrary archive bytes, into a fresh directory inside a private one: whatever
// the entry names, nothing is written outside the target, and an extraction either writes every
// reachable entry whole or leaves nothing behind.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/archive_input_file.h"
#include "tools/archive_extraction.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 18) return 0;
  static const fs::path sandbox =
      fs::temp_directory_path() / ("vrn_extract_fuzz_" + std::to_string(getpid()));
  fs::remove_all(sandbox);
  fs::create_directories(sandbox);
  const std::string& path = WriteArchiveInput(data, size);

  DataArchive archive;
  if (archive.Open(path.c_str()) != ARCHIVE_OK) return 0;
  const fs::path target = sandbox / "out";
  const std::vector<ExtractedEntry> entries = ReachableEntries(archive);
  const bool written = ExtractEntries(archive, path, entries, target, false).empty();
  archive.Close();

  for (const fs::directory_entry& entry : fs::directory_iterator(sandbox))
    if (entry.path() != target) std::abort();        // written beside the target
  if (!written && fs::exists(target)) std::abort();  // a failed extraction left something
  if (written) {
    size_t files = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(target))
      files += entry.is_regular_file();
    if (files != entries.size()) std::abort();  // an entry missing, or one too many
  }
  return 0;
}
