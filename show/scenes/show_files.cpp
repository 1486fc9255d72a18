/*
 * Gathers generated files in memory, then writes them out in one pass. Either Add ends in the same
 * byte map, so adding a key again replaces its earlier contents, and WriteTo visits the keys in
 * sorted order.
 */
#include "show/scenes/show_files.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace show {

void ShowFiles::Add(const std::string& key, std::vector<uint8_t> bytes) {
  files_[key] = std::move(bytes);
}

void ShowFiles::Add(const std::string& key, const std::string& text) {
  files_[key] = std::vector<uint8_t>(text.begin(), text.end());
}

bool ShowFiles::WriteTo(const std::filesystem::path& staging) const {
  for (const auto& [key, bytes] : files_) {
    // A key must not begin with a slash, since joining an absolute path would drop the staging
    // directory.
    const std::filesystem::path path = staging / key;
    // The error code keeps the next call from throwing; a directory that could not be made shows
    // up below as a stream that did not open.
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "make_show: cannot write %s\n", path.c_str());
      return false;
    }
  }
  return true;
}

std::string ContentName(const std::string& key) {
  std::string name = key;
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

}  // namespace show
