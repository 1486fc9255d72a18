// The show's priority raise, in a child process each, set up as different users meet it: the super-user,
// an ordinary user whose limits allow part of the raise, one they allow none, and a start at a higher
// priority already. Where no realtime kit runs (as on a test machine) the ordinary user gets nothing,
// and the raise must say so rather than claim success.

#include "platform/sdl/process_priority.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {
constexpr uid_t NOBODY = 65534;

struct Outcome {
  bool raised = false;
  int niceAfter = 0;
  int policyAfter = 0;
};

struct Case {
  const char* name;
  int startNice;      // set while still privileged
  bool dropToNobody;  // become an ordinary user before the raise
  int lowestNice;     // what RLIMIT_NICE allows the ordinary user (20 = none)
  bool expectRaised;  // where no realtime kit answers
  int expectNice;
};

enum ChildRun { RAN, LIMIT_REFUSED, BROKEN };
constexpr int EXIT_LIMIT_REFUSED = 2;

// Runs the raise in a child set up as `c` asks and reports what it did.
ChildRun RaiseInChild(const Case& c, Outcome& outcome) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return BROKEN;
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    bool ready = setpriority(PRIO_PROCESS, 0, c.startNice) == 0;
    if (c.dropToNobody) {
      // Raising the limit needs CAP_SYS_RESOURCE, which a container may withhold even from root.
      const rlimit limit{static_cast<rlim_t>(20 - c.lowestNice), static_cast<rlim_t>(20 - c.lowestNice)};
      if (setrlimit(RLIMIT_NICE, &limit) != 0) _exit(EXIT_LIMIT_REFUSED);
      ready = ready && setgroups(0, nullptr) == 0 && setresgid(NOBODY, NOBODY, NOBODY) == 0 &&
              setresuid(NOBODY, NOBODY, NOBODY) == 0;
    }
    Outcome result;
    if (ready) {
      result.raised = RaiseProcessPriority();
      errno = 0;
      result.niceAfter = getpriority(PRIO_PROCESS, 0);
      result.policyAfter = sched_getscheduler(0);
    }
    const bool written = ready && write(pipeEnds[1], &result, sizeof result) == sizeof result;
    _exit(written ? 0 : 1);
  }
  close(pipeEnds[1]);
  const bool received = read(pipeEnds[0], &outcome, sizeof outcome) == sizeof outcome;
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == EXIT_LIMIT_REFUSED) return LIMIT_REFUSED;
  return received && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? RAN : BROKEN;
}

TEST(ProcessPriorityTest, RaisesWhatTheUserMayAndSaysWhenNothing) {
  if (geteuid() != 0) GTEST_SKIP() << "setting up the users needs the super-user";
  const Case cases[] = {
      {"super-user", 0, false, 20, true, -10},
      {"ordinary user allowed down to -5", 0, true, -5, true, -5},
      {"ordinary user allowed nothing", 0, true, 20, false, 0},
      {"started higher already", -15, true, 20, true, -15},
  };
  for (const Case& c : cases) {
    Outcome outcome;
    const ChildRun run = RaiseInChild(c, outcome);
    if (run == LIMIT_REFUSED) {
      std::printf("skipped '%s': this machine lets nobody raise RLIMIT_NICE\n", c.name);
      continue;
    }
    ASSERT_EQ(run, RAN) << c.name << ": the child could not be set up";
    if (!c.expectRaised && outcome.raised) {
      // A realtime kit on this machine granted it: then the thread must really run higher.
      EXPECT_TRUE(outcome.niceAfter < 0 || outcome.policyAfter != SCHED_OTHER) << c.name;
      continue;
    }
    EXPECT_EQ(outcome.raised, c.expectRaised) << c.name;
    EXPECT_EQ(outcome.niceAfter, c.expectNice) << c.name;
  }
}
}  // namespace
