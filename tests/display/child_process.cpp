/*
 * Starts programs for the tests and collects their standard output through a pipe. Start spawns
 * the child and keeps the read end, Running drains the pipe and reaps the child, and Wait repeats
 * Running until the exit or the deadline. The exited_ flag records that the child was reaped, so
 * its pid is not waited for or killed again.
 */
#include "tests/display/child_process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

extern char** environ;

bool ChildProcess::Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
  int out[2];
  if (pipe(out) != 0) return false;
  std::vector<std::string> args = argv, env = environment;
  // The caller's variables come first, so a getenv that takes the first match prefers them to
  // inherited ones.
  for (char** variable = environ; *variable; ++variable) env.push_back(*variable);
  std::vector<char*> argp, envp;
  // These pointers refer into args and env, which must not change before the spawn.
  for (std::string& arg : args) argp.push_back(arg.data());
  for (std::string& variable : env) envp.push_back(variable.data());
  argp.push_back(nullptr);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  const bool spawned = posix_spawnp(&pid_, argp[0], &actions, nullptr, argp.data(), envp.data()) == 0;
  posix_spawn_file_actions_destroy(&actions);
  // Without this close the pipe would never report end of file to Drain.
  close(out[1]);
  if (!spawned) {
    close(out[0]);
    pid_ = -1;
    return false;
  }
  stdoutFd_ = out[0];
  return true;
}

// The timeout applies to each wait for data, not to the whole call.
void ChildProcess::Drain(int timeoutMs) {
  pollfd wait = {stdoutFd_, POLLIN, 0};
  char buffer[4096];
  while (stdoutFd_ >= 0 && poll(&wait, 1, timeoutMs) > 0) {
    const ssize_t got = read(stdoutFd_, buffer, sizeof buffer);
    if (got <= 0) {
      close(stdoutFd_);
      stdoutFd_ = -1;
      break;
    }
    output_.append(buffer, static_cast<size_t>(got));
  }
}

bool ChildProcess::Running() {
  if (pid_ <= 0 || exited_) return false;
  // Emptying the pipe here keeps a child with much output from blocking on a full pipe.
  Drain(0);
  if (waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
  return !exited_;
}

int ChildProcess::Wait(int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (Running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (Running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
    exited_ = true;
    Drain(0);
    return -1;
  }
  Drain(1000);
  // A child ended by a signal also gives -1.
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

ChildProcess::~ChildProcess() {
  if (Running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
  }
  if (stdoutFd_ >= 0) close(stdoutFd_);
}

int RunCommand(const std::string& command, std::string* output) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    if (output) output->append(buffer, got);
  }
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ShellWord(const std::string& text) {
  std::string word = "'";
  for (const char c : text) {
    // A quote closes the word, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
    if (c == '\'') {
      word += "'\\''";
    } else {
      word += c;
    }
  }
  word += '\'';
  return word;
}
