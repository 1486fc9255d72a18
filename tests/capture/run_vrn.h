#pragma once
// The vrn program of the build, run as a user runs it.

#include <filesystem>
#include <string>
#include <vector>

struct VrnResult {
  int status;          // the exit status; -1 when it did not exit normally
  std::string output;  // standard output
  std::string errors;  // standard error
};

// Runs "vrn ARGS" (each argument passed as it is) and waits for it. A non-zero `fileSizeLimit` (bytes)
// makes every file it writes stop growing at that size, as on a full disk: the writes past it fail.
VrnResult RunVrn(const std::vector<std::string>& args, size_t fileSizeLimit = 0);

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);
