#include "platform/sdl/process_priority.h"

#include <sys/resource.h>

namespace {
// About what "high priority" means to a desktop scheduler: above normal programs, below real-time ones.
constexpr int kHighPriorityNice = -10;
}  // namespace

void RaiseProcessPriority() {
  setpriority(PRIO_PROCESS, 0, kHighPriorityNice);
}
