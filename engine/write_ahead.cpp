#include "engine/write_ahead.h"

#include <algorithm>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace {
constexpr uintptr_t LINE_BYTES = 64;

#if defined(__x86_64__) || defined(__i386__)
bool HasWritePrefetch() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  return __get_cpuid(0x80000001, &a, &b, &c, &d) && (c & bit_PRFCHW);
}
const bool writePrefetch = HasWritePrefetch();

void PrefetchLines(uintptr_t line, uintptr_t end) {
  // Written out: the compiler emits no write prefetch for the baseline x86-64 target.
  for (; line < end; line += LINE_BYTES) asm volatile("prefetchw (%0)" ::"r"(line));
}
#else
const bool writePrefetch = false;
void PrefetchLines(uintptr_t, uintptr_t) {}
#endif
}  // namespace

void WriteAhead(const void* cursor, size_t ahead, size_t bytes, const void* limit) {
  if (!writePrefetch) return;
  // As addresses, so that no pointer past the array's end is formed.
  const auto last = reinterpret_cast<uintptr_t>(limit);
  const uintptr_t from = std::min(reinterpret_cast<uintptr_t>(cursor) + ahead, last);
  PrefetchLines(from & ~(LINE_BYTES - 1), std::min(from + bytes, last));
}
