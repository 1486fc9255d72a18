// The processor count follows the affinity mask: a thread held to some processors counts only those.

#include "platform/processors.h"

#include <gtest/gtest.h>
#include <sched.h>

namespace {

TEST(UsableProcessorsTest, CountsTheProcessorsOfTheAffinityMask) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(UsableProcessors(), CPU_COUNT(&all));
  // The first processor of the mask alone, then the first two where there are two.
  cpu_set_t some;
  CPU_ZERO(&some);
  int kept = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE && kept < 2; ++cpu) {
    if (!CPU_ISSET(cpu, &all)) continue;
    CPU_SET(cpu, &some);
    ++kept;
    ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
    EXPECT_EQ(UsableProcessors(), kept);
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
}

}  // namespace
