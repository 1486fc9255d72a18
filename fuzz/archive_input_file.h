#pragma once
// The archive targets open archives by path: the fuzzer's bytes go to a file of this process first.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// The file's path stays the same for the whole run; each call replaces its contents.
inline const std::string& WriteArchiveInput(const uint8_t* data, size_t size) {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("vrn_fuzz_archive_" + std::to_string(getpid()) + ".klx"))
          .string();
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  return path;
}
