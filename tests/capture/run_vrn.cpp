/*
 * Starts the vrn binary found under VRN_BINARY_DIR with both output streams on pipes, then
 * collects its text and how it ended. The two halves are separate so that a caller can act on the
 * running process, for instance signal it, before FinishVrn drains the pipes and reaps it.
 */
#include "tests/capture/run_vrn.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/whole_file.h"

namespace {
// Reads both pipes to their ends, whichever the program fills first, so that it never blocks on one.
void Drain(int outFd, int errFd, std::string& out, std::string& err) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* texts[2] = {&out, &err};
  int open = 2;
  char block[65536];
  while (open > 0) {
    // An interrupted poll leaves nothing to act on, so it is simply repeated.
    if (poll(fds, 2, -1) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t got = read(fds[i].fd, block, sizeof block);
      if (got > 0) {
        texts[i]->append(block, static_cast<size_t>(got));
      } else {
        // End of file or a read error retires the pipe; poll skips negative descriptors.
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
}
}  // namespace

StartedVrn StartVrn(const std::vector<std::string>& args, size_t fileSizeLimit) {
  const std::string program = std::string(std::getenv("VRN_BINARY_DIR")) + "/tools/vrn";
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers reach into the strings of `all`, which must not change before execv.
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);

  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    close(out[0]), close(out[1]), close(err[0]), close(err[1]);
    setpgid(0, 0);  // a group of its own, which a Ctrl-C reaches as a whole
    // Ignored signals stay ignored across exec, so an ignoring parent would otherwise pass that
    // on.
    for (int stopping : {SIGINT, SIGTERM, SIGHUP}) signal(stopping, SIG_DFL);
    if (fileSizeLimit != 0) {
      const rlimit limit = {fileSizeLimit, fileSizeLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  // While the parent held a write end, Drain would never see end of file.
  close(out[1]);
  close(err[1]);
  return {child, out[0], err[0]};
}

VrnResult FinishVrn(const StartedVrn& started) {
  VrnResult result = {-1, 0, "", ""};
  if (started.pid < 0) return result;
  // Draining comes before waiting: a child blocked on a full pipe would never exit.
  Drain(started.outFd, started.errFd, result.output, result.errors);
  int status = 0;
  while (waitpid(started.pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return result;
}

VrnResult RunVrn(const std::vector<std::string>& args, size_t fileSizeLimit) {
  return FinishVrn(StartVrn(args, fileSizeLimit));
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  return WholeFile(path);
}
