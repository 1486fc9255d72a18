/*
 * Asks the scheduler first, then sysconf, and settles for 1, so the result is always positive.
 */
#include "platform/processors.h"

#include <sched.h>
#include <unistd.h>

int32_t UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<int32_t>(online) : 1;
}
