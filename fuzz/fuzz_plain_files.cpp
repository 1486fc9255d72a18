// Content names resolved to plain files (no archive mounted) on arbitrary names inside a small tree
// whose folder and file names differ from one another in letter case only: PlainFilePath, then
// Diagnose, FileSize and LoadFile. A name that resolves to a file other than the one spelt must differ
// from it in letter case, slash direction and repeated slashes alone, and a file that has a size loads with
// that size. Names that climb out of the tree or start at the root are left out, so the target only ever
// reads its own files.

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "archive/archive_names.h"
#include "archive/data_archive.h"

namespace {
void Prepare() {
  static const bool prepared = [] {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vrn_plain_fuzz_" + std::to_string(::getpid()));
    for (const char* folder : {"Data/Sub", "data/sub", "DATA", "Data/Sub/deep"})
      std::filesystem::create_directories(dir / folder);
    for (const char* file : {"Data/Sub/File.TXT", "Data/Sub/file.txt", "data/sub/FILE.txt", "DATA/a",
                             "Data/Sub/deep/B.bin", "top.Dat", "empty"})
      std::ofstream(dir / file) << (std::strcmp(file, "empty") == 0 ? "" : file);
    std::filesystem::current_path(dir);
    return true;
  }();
  (void)prepared;
}

// Lower case, backslashes as slashes, runs of slashes as one (the folding drops empty components).
std::string Folded(const std::string& name) {
  std::string folded;
  for (char c : name) {
    c = NormaliseNameChar(c);
    if (c != '\\' || folded.empty() || folded.back() != '\\') folded += c;
  }
  return folded;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 256) return 0;
  Prepare();
  const std::string name(reinterpret_cast<const char*>(data),
                         strnlen(reinterpret_cast<const char*>(data), size));
  if (name.find("..") != std::string::npos || name[0] == '/' || name[0] == '\\') return 0;

  const std::string path = PlainFilePath(name.c_str());
  if (Folded(name) != Folded(path)) std::abort();  // resolved to a name that is not the one asked for
  const FileProblem problem = dataArchive.Diagnose(name.c_str());
  const uint32_t fileSize = dataArchive.FileSize(name.c_str());
  uint8_t* bytes = dataArchive.LoadFile(name.c_str());
  if ((problem == FILE_READABLE) != (fileSize != 0) || (fileSize != 0) != (bytes != nullptr)) std::abort();
  volatile uint8_t sum = 0;
  for (uint32_t i = 0; i < fileSize; ++i) sum = sum + bytes[i];
  delete[] bytes;
  return 0;
}
