/*
 * Runs several copies of the program's own bench command at once and combines their JSON reports.
 * RunBenchInstances first starts them all through Start, each with its standard output on a pipe,
 * and only then drains and reaps them one by one in Finish, so that their runs overlap. The wall
 * time covers both loops, and the reports are parsed after it is taken. One failed instance fails
 * the whole run before any figures are printed.
 */
#include "tools/bench_instances.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/processors.h"
#include "tools/options.h"

extern char** environ;

namespace {
struct Instance {
  pid_t pid = -1;
  // The read end of the pipe, owned from a successful Start until Finish closes it.
  int output = -1;
  std::string json;
};

// "vrn bench ARGS --json" with its standard output on a pipe.
bool Start(const std::vector<std::string>& args, Instance& instance) {
  std::vector<std::string> all = {"vrn", "bench"};
  all.insert(all.end(), args.begin(), args.end());
  all.push_back("--json");
  // The pointers lead into the strings of `all`, which must stay unchanged until the spawn; the
  // null pointer ends the list.
  std::vector<char*> argv;
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int ends[2];
  // Close-on-exec keeps an instance from inheriting the pipes of those started before it.
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The duplicate does not carry the close-on-exec flag, so the child keeps the pipe as its
  // standard output alone.
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  const bool started =
      posix_spawn(&instance.pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to drop its write end, or the read in Finish would never reach the end of the
  // output.
  close(ends[1]);
  if (!started) {
    close(ends[0]);
    return false;
  }
  instance.output = ends[0];
  return true;
}

// Reads the instance's output to its end and waits for it; whether it succeeded.
bool Finish(Instance& instance) {
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(instance.output, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // Zero is the end of the output; a read error ends the loop too, and the exit status then
    // decides.
    if (got <= 0) break;
    instance.json.append(buffer, static_cast<size_t>(got));
  }
  close(instance.output);
  int status = 0;
  while (waitpid(instance.pid, &status, 0) < 0)
    if (errno != EINTR) return false;
  // An instance killed by a signal fails just as one with a nonzero exit status does.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
}  // namespace

int RunBenchInstances(const CommandArgs& commandArgs, int count, bool json) {
  ArgList args(commandArgs);
  // Neither option is passed on: an instance must not be asked to start instances itself, and
  // Start adds --json.
  args.TakeValue("--threads");
  args.TakeFlag("--json");
  std::vector<Instance> instances(static_cast<size_t>(count));
  const auto start = std::chrono::steady_clock::now();
  bool failed = false;
  for (Instance& instance : instances) failed |= !Start(args.positional(), instance);
  // Every started instance is waited for, also after one failed to start.
  for (Instance& instance : instances)
    if (instance.pid > 0) failed |= !Finish(instance);
  const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (failed) return CommandError("bench", "an instance of the benchmark failed");

  nlohmann::json reports = nlohmann::json::array();
  uint64_t frames = 0;
  for (const Instance& instance : instances) {
    // With exceptions turned off, a malformed report comes back as a discarded value instead of
    // being thrown.
    nlohmann::json report = nlohmann::json::parse(instance.json, nullptr, false);
    if (report.is_discarded()) return CommandError("bench", "an instance's report is not JSON");
    frames += report["total"]["frames"].get<uint64_t>();
    reports.push_back(std::move(report));
  }
  // Four instances of 600 frames each in 20 s give 2400 / 20 = 120 frames per second, or 30 per
  // show.
  const double framesPerSecond = static_cast<double>(frames) / wallSeconds;
  if (json) {
    const nlohmann::json all = {{"instances", reports},
                                {"wall_seconds", wallSeconds},
                                {"frames", frames},
                                {"frames_per_second", framesPerSecond}};
    std::printf("%s\n", all.dump(2).c_str());
    return 0;
  }
  std::printf("%d shows at once, each in a process of its own, on %d processors\n\n", count,
              UsableProcessors());
  std::printf("%-9s %7s %14s %14s\n", "instance", "frames", "frame ms mean", "frame ms p95");
  for (size_t i = 0; i < reports.size(); ++i) {
    const nlohmann::json& total = reports[i]["total"];
    std::printf("%-9zu %7llu %14.2f %14.2f\n", i + 1, total["frames"].get<unsigned long long>(),
                total["frame_ms"]["mean"].get<double>(), total["frame_ms"]["p95"].get<double>());
  }
  std::printf(
      "\ntogether: %llu frames in %.2f s of wall time (loading included), %.1f frames per second (%.1f per "
      "show)\n",
      static_cast<unsigned long long>(frames), wallSeconds, framesPerSecond, framesPerSecond / count);
  return 0;
}
