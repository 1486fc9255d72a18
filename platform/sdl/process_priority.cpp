#include "platform/sdl/process_priority.h"

#include <SDL.h>
#include <sys/resource.h>

#include <cerrno>

namespace {
// About what "high priority" means to a desktop scheduler: above normal programs, below real-time ones.
constexpr int HIGH_PRIORITY_NICE = -10;

int CurrentNice() {
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, 0);
  return errno ? 0 : nice;
}
}  // namespace

bool RaiseProcessPriority() {
  const int current = CurrentNice();
  if (current <= HIGH_PRIORITY_NICE) return true;  // started high already: never lower it
  // RLIMIT_NICE may allow an ordinary user part of the way: take the highest step it grants.
  for (int nice = HIGH_PRIORITY_NICE; nice < current; ++nice)
    if (setpriority(PRIO_PROCESS, 0, nice) == 0) return true;
  return SDL_SetThreadPriority(SDL_THREAD_PRIORITY_HIGH) == 0;
}
