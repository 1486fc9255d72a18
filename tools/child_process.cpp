/*
 * Runs other programs as child processes: StartProcess spawns one and hands back its id, and
 * ProcessSucceeded waits for that id and reaps the child.
 */
#include "tools/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

pid_t StartProcess(const std::string& program, std::vector<std::string> args, int* input, bool quietOutput) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  int ends[2] = {-1, -1};
  // Close-on-exec keeps the child from inheriting the writing end, which would hold its own input
  // open so that it never read an end of file. The dup2 action clears the flag on the copy at
  // descriptor 0.
  if (input && pipe2(ends, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input)
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (quietOutput) posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = -1;
  if (posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) child = -1;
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

bool ProcessSucceeded(pid_t child) {
  int status = 0;
  // A signal may interrupt the wait before the child ends; then it is simply repeated.
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
