#include "tests/display/private_xvfb.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/display/child_process.h"

bool PrivateXvfb::Start(const std::string& screen, const std::vector<std::string>& options) {
  // Xvfb picks a free display itself and writes its number to the descriptor once it accepts clients.
  int ready[2];
  if (pipe(ready) != 0) return false;
  const std::string readyFd = std::to_string(ready[1]);
  std::vector<std::string> args = {
      "Xvfb", "-displayfd", readyFd, "-screen", "0", screen, "-nolisten", "tcp",
      // a server that resets when its last client leaves refuses the next one meanwhile
      "-noreset"};
  args.insert(args.end(), options.begin(), options.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    // A test that aborts runs no destructor: the server goes with it instead of lingering, and it holds
    // none of the test runner's output pipes, which would keep ctest waiting for ever.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    close(ready[0]);
    execvp("Xvfb", argv.data());
    _exit(127);
  }
  close(ready[1]);
  if (pid_ < 0) {
    close(ready[0]);
    pid_ = -1;
    return false;
  }
  std::string number;
  pollfd wait = {ready[0], POLLIN, 0};
  char c = 0;
  while (poll(&wait, 1, 20000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
  close(ready[0]);
  if (number.empty()) return false;
  display_ = ":" + number;
  return true;
}

PrivateXvfb::~PrivateXvfb() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

int PrivateXvfb::Xdotool(const std::string& arguments, std::string* output) const {
  return RunCommand("DISPLAY=" + display_ + " timeout 30 xdotool " + arguments, output);
}

WindowGeometry PrivateXvfb::GeometryOf(const std::string& window) const {
  WindowGeometry geometry;
  EXPECT_TRUE(FindGeometry(window, &geometry)) << window;
  return geometry;
}

bool PrivateXvfb::FindGeometry(const std::string& window, WindowGeometry* geometry) const {
  std::string shell;
  if (Xdotool("getwindowgeometry --shell " + window + " 2>/dev/null", &shell) != 0) return false;
  std::istringstream lines(shell);
  for (std::string line; std::getline(lines, line);) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string name = line.substr(0, equals);
    const int value = std::atoi(line.c_str() + equals + 1);
    if (name == "X") geometry->x = value;
    if (name == "Y") geometry->y = value;
    if (name == "WIDTH") geometry->width = value;
    if (name == "HEIGHT") geometry->height = value;
  }
  return true;
}
