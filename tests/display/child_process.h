#pragma once
// A program the test starts and talks to through its standard output, with extra environment variables.

#include <sys/types.h>

#include <string>
#include <vector>

class ChildProcess {
 public:
  // Starts argv[0] (searched in PATH) with `environment` ("NAME=value") added to the test's own.
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {});
  ~ChildProcess();

  pid_t pid() const { return pid_; }
  bool Running();
  // Waits up to `seconds` for the exit, then reads what it printed. -1 when it had to be killed.
  int Wait(int seconds);
  const std::string& output() const { return output_; }

 private:
  void Drain(int timeoutMs);

  pid_t pid_ = -1;
  int stdoutFd_ = -1;
  int status_ = 0;
  bool exited_ = false;
  std::string output_;
};

// Runs a command line through the shell and returns its exit status; its standard output goes to `output`.
int RunCommand(const std::string& command, std::string* output = nullptr);

// `text` as one shell word for such a command line, quoted so that nothing in it is special.
std::string ShellWord(const std::string& text);
