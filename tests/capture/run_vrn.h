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

// Runs "vrn ARGS" (each argument passed as it is) and waits for it.
VrnResult RunVrn(const std::vector<std::string>& args);

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);
