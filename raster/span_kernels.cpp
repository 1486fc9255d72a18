/*
 * Picks the best table of span functions for the processor once, during static initialisation, and
 * keeps it in one shared pointer that the fillers read through. The pointer can be switched later.
 * Looking a table up by its set leaves it alone.
 */
#include "raster/span_kernels.h"

namespace {
#if defined(__x86_64__)
bool HasAvx2() {
  // The processor's features must be read before they are queried, even this early in start-up.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
const SpanKernels* Best() {
  return HasAvx2() ? &AVX2_KERNELS : &SSE2_KERNELS;
}
#else
const SpanKernels* Best() {
  return &PLAIN_KERNELS;
}
#endif
const SpanKernels* active = Best();
}  // namespace

const SpanKernels& Kernels() {
  return *active;
}

void UseVectorKernels(bool use) {
  active = use ? Best() : &PLAIN_KERNELS;
}

#if defined(__x86_64__)
bool KernelsAvailable(SpanKernelSet set) {
  return set != KERNELS_AVX2 || HasAvx2();
}

const SpanKernels& KernelsOf(SpanKernelSet set) {
  switch (set) {
    case KERNELS_SSE2:
      return SSE2_KERNELS;
    case KERNELS_AVX2:
      return AVX2_KERNELS;
    case KERNELS_PLAIN:
      break;
  }
  return PLAIN_KERNELS;
}
#else
bool KernelsAvailable(SpanKernelSet set) {
  return set == KERNELS_PLAIN;
}

const SpanKernels& KernelsOf(SpanKernelSet) {
  return PLAIN_KERNELS;
}
#endif
