#pragma once
// The deformation stages that run on an object's points and normals in object space before they are
// transformed: the worm wave, the single morph target and the Morph Gizmo blend. Each reads count float
// triples from src and writes count triples to dst; src and dst never overlap.

#include <cstdint>

// The worm wave at scene frame `frame`, for points and for normals (normals are scaled, not renormalised).
void DisplacePoints(uint32_t count, const float* src, float* dst, float frame);
void DisplaceNormals(uint32_t count, const float* src, float* dst, float frame);

// dst = src + amount x delta.
void MorphBlend(uint32_t count, const float* src, float* dst, const float* delta, float amount);

// dst[i] = src[i] + sum over the targets of weights[k] x deltas[k][i]; at most GIZMO_BLEND_TARGETS
// targets take part.
constexpr uint32_t GIZMO_BLEND_TARGETS = 32;
void GizmoBlend(uint32_t count, const float* src, float* dst, uint32_t targetCount, const float* weights,
                const float* const* deltas);
