#pragma once
// The inner loops that dominate a software frame, as one table of span functions per instruction set:
// the plain per-pixel code, SSE2 (every x86-64 processor) and AVX2 (chosen at start-up where the
// processor has it); the vector tables are built for x86-64 alone, elsewhere the plain one is used.
// Every vector version writes exactly the pixels of the plain one: 8-bit products are
// floor(a x b / 255), which equals ((a x b + 1) x 257) >> 16 for every pair of bytes, so sixteen-bit
// lanes compute MulTable's entries instead of looking them up, and the fog's division and conversions
// are the same single-precision operations lane by lane.

#include <cstddef>
#include <cstdint>

#include "raster/divided_segments.h"
#include "raster/span_sources.h"
#include "raster/texture_coords.h"

using LightRamp = GouraudColour<8, 8, 8>;    // Gouraud light of the lit texture fillers
using ColourRamp = GouraudColour<16, 8, 8>;  // the colour of the replacing Gouraud filler

// A fog blend: pixels at depth fogEnd or beyond become `colour`, those beyond fogStart move towards it
// by the weight (depth - start) x 255 / range; `part` holds that weight's share of the colour.
struct FogRamp {
  float start, end, range;
  uint32_t colour;
  const uint32_t* part;  // part[f] = colour scaled by f, for f = 0 .. 255
};

// One span of the lit perspective filler; they go to the span functions in batches of up to
// PERSPECTIVE_SPAN_BATCH.
struct PerspectiveLitSpan {
  uint32_t* pixels;
  int32_t count;
  PerspectiveRamp ramp;
  LightRamp light;
};
constexpr int32_t PERSPECTIVE_SPAN_BATCH = 8;

struct SpanKernels {
  // `count` copies of `value`.
  void (*fill)(uint32_t* pixels, size_t count, uint32_t value);
  // Wrapped 8.24 texels, replacing.
  void (*texels)(uint32_t* pixels, int32_t count, const uint32_t* texels, WrapCoords24 coords);
  // Wrapped 8.24 texels lit by the light, replacing.
  void (*litTexels)(uint32_t* pixels, int32_t count, const uint32_t* texels, WrapCoords24 coords,
                    const LightRamp& light);
  // Perspective-correct wrapped 8.24 texels in the segments of PerspectiveWalk, replacing; and the same
  // lit by each span's light (the texels modulated by it, as if the light were a second pass over
  // them), for `n` spans one after the other.
  void (*perspectiveTexels)(uint32_t* pixels, int32_t count, const uint32_t* texels,
                            const PerspectiveRamp& ramp);
  void (*perspectiveLitTexels)(const PerspectiveLitSpan* spans, int32_t n, const uint32_t* texels);
  // The frame's pixels lit by the light.
  void (*lightFrame)(uint32_t* pixels, int32_t count, const LightRamp& light);
  // The Gouraud colour, replacing.
  void (*gouraud)(uint32_t* pixels, int32_t count, const ColourRamp& colour);
  // The fog blend of `count` pixels by their depths.
  void (*fog)(uint32_t* pixels, const int32_t* depths, int32_t count, const FogRamp& fog);
};

enum SpanKernelSet : uint8_t { KERNELS_PLAIN, KERNELS_SSE2, KERNELS_AVX2 };

// The table the fillers use: the best the processor has, or the plain one after UseVectorKernels(false).
const SpanKernels& Kernels();
void UseVectorKernels(bool use);

// A given table, for comparisons; false from KernelsAvailable when this processor cannot run it (and
// off x86-64, where KernelsOf gives the plain table for every set).
bool KernelsAvailable(SpanKernelSet set);
const SpanKernels& KernelsOf(SpanKernelSet set);

extern const SpanKernels PLAIN_KERNELS, SSE2_KERNELS, AVX2_KERNELS;
