#pragma once
// The vrn program of the build, run as a user runs it.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

struct VrnResult {
  int status;          // the exit status; -1 when it did not exit normally
  int signal = 0;      // the signal that ended it, 0 when it exited
  std::string output;  // standard output
  std::string errors;  // standard error
};

// "vrn ARGS" (each argument passed as it is) started in a process group of its own (its id the pid), with
// the signals that stop a program at their defaults. A non-zero `fileSizeLimit` (bytes) makes every file it
// writes stop growing at that size, as `ulimit -f` does.
struct StartedVrn {
  pid_t pid = -1;
  int outFd = -1, errFd = -1;
};
StartedVrn StartVrn(const std::vector<std::string>& args, size_t fileSizeLimit = 0);
// Reads what it prints and waits for its end.
VrnResult FinishVrn(const StartedVrn& started);

// Both at once.
VrnResult RunVrn(const std::vector<std::string>& args, size_t fileSizeLimit = 0);

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);
