/*
 * Starts programs through posix_spawn with their standard streams redirected, and turns the wait
 * status they leave into a text or a yes or no; a caller given a pipe closes it and must still
 * wait for the child.
 */
#include "tools/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

extern char** environ;

pid_t StartProcess(const std::string& program, std::vector<std::string> args, int* input, bool quietOutput) {
  std::vector<char*> argv;
  // The pointers reach into `args`, taken by value, so they stay valid and writable until the
  // spawn returns.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  int ends[2] = {-1, -1};
  // Close-on-exec keeps the pipe out of children started later, where an open writing end would
  // hold back this child's end of input. The copy dup2 makes on standard input stays open.
  if (input && pipe2(ends, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input)
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (quietOutput) posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // The child starts with no signal blocked, whatever the caller blocks while it waits.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  pid_t child = -1;
  if (posix_spawnp(&child, program.c_str(), &actions, &attributes, argv.data(), environ) != 0) child = -1;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (input) {
    close(ends[0]);
    if (child < 0)
      close(ends[1]);
    else
      *input = ends[1];
  }
  return child;
}

std::string ProcessEnd(int status) {
  if (WIFSIGNALED(status))
    return "killed by signal " + std::to_string(WTERMSIG(status)) + ", " + strsignal(WTERMSIG(status));
  return "exit status " + std::to_string(WEXITSTATUS(status));
}

bool ProcessSucceeded(pid_t child) {
  int status = 0;
  // A signal can interrupt the wait while the child still runs, so only other errors give up.
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
