/*
 * Holds one shared pointer to the span table in use, chosen from the processor's features at
 * start-up; it is unlocked, so switch it only while nothing draws.
 */
#include "raster/span_kernels.h"

namespace {
const SpanKernels* Best() {
  __builtin_cpu_init();
  // Only an address is taken, so the tables need not be initialised yet.
  return __builtin_cpu_supports("avx2") ? &AVX2_KERNELS : &SSE2_KERNELS;
}
const SpanKernels* active = Best();
}  // namespace

const SpanKernels& Kernels() {
  return *active;
}

void UseVectorKernels(bool use) {
  active = use ? Best() : &PLAIN_KERNELS;
}

bool KernelsAvailable(SpanKernelSet set) {
  __builtin_cpu_init();
  return set != KERNELS_AVX2 || __builtin_cpu_supports("avx2");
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
