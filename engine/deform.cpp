/*
 * Independent stages that write deformed copies of flat x, y, z arrays and keep no state between
 * calls. The waves depend on the frame number and the array's first z, so reordering vertices
 * changes the shape.
 */
#include "engine/deform.h"

#include <algorithm>
#include <cmath>

// The scale k swings between 0.6 and 0.8. At frame 0 the first point has w = 0, giving 0.7x + 150
// and 0.7y.
void DisplacePoints(uint32_t count, const float* src, float* dst, float frame) {
  if (count == 0) return;
  const float t = frame * 0.1f;
  const float z0 = src[2];
  for (uint32_t i = 0; i < count; ++i, src += 3, dst += 3) {
    const float w = (src[2] - z0) * 0.01f;
    const float k = 0.7f + 0.1f * std::sin(t + w);
    dst[0] = k * src[0] + 150.0f * std::cos((w + 2.0f * t) / 6.0f);
    dst[1] = k * src[1] + 140.0f * std::sin((w + 4.0f * t) / 4.0f);
    dst[2] = src[2];
  }
}

void DisplaceNormals(uint32_t count, const float* src, float* dst, float frame) {
  if (count == 0) return;
  // The phase then advances by index, not by each normal's own z.
  float phase = src[2] + 0.1f * frame;
  for (uint32_t i = 0; i < count; ++i, src += 3, dst += 3) {
    const float s = std::sin(phase);
    phase += 0.001f;
    dst[0] = src[0] * s;
    dst[1] = src[1] * s;
    dst[2] = src[2];
  }
}

void MorphBlend(uint32_t count, const float* src, float* dst, const float* delta, float amount) {
  for (uint32_t i = 0; i < 3 * count; ++i) dst[i] = amount * delta[i] + src[i];
}

void GizmoBlend(uint32_t count, const float* src, float* dst, uint32_t targetCount, const float* weights,
                const float* const* deltas) {
  // Targets past the limit are ignored; with none, dst becomes a copy of src.
  const uint32_t targets = std::min(targetCount, GIZMO_BLEND_TARGETS);
  for (uint32_t i = 0; i < 3 * count; ++i) {
    float sum = 0.0f;
    for (uint32_t k = 0; k < targets; ++k) sum += weights[k] * deltas[k][i];
    dst[i] = src[i] + sum;
  }
}
