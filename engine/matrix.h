#pragma once
// The transforms of the frame update. Matrices act on row vectors: a point p becomes p x M, so the fourth
// row of a Matrix4 is the translation and a chain "local, then parent" is local x parent. Normals turn by
// a separate Matrix3 rotation, which never carries the scale.
//
// World space is LightWave space with y negated; the negation is folded into ViewMatrix and LocalMatrix,
// which take positions and pivots as LightWave gives them.

#include <cstdint>

#include "content/frame_matrix.h"

Matrix3 Multiply(const Matrix3& a, const Matrix3& b);
Matrix4 Multiply(const Matrix4& a, const Matrix4& b);

// The camera's rotation from its stored angles (radians): the inverse of its own orientation.
Matrix3 ViewRotation(float pitchAngle, float headingAngle, float bankAngle);
// The rotation in rows 0..2 and the translation that moves `position` (LightWave axes) to the origin.
Matrix4 ViewMatrix(const Matrix3& rotation, const float position[3]);

// An entity's rotation relative to its parent.
Matrix3 LocalRotation(float pitchAngle, float headingAngle, float bankAngle);
// Rows scaled by `scale`, rotating about `pivot`, then moved to `position` (both in LightWave axes).
Matrix4 LocalMatrix(const Matrix3& rotation, const float scale[3], const float pivot[3],
                    const float position[3]);

// count float triples from src to dst (which must not overlap).
void TransformPoints(const Matrix4& m, const float* src, float* dst, uint32_t count);

// One normal turned by r. Inline, since a mesh draw turns only the normals it lights, one at a time.
inline void RotateNormal(const Matrix3& r, const float n[3], float out[3]) {
  const float x = n[0], y = n[1], z = n[2];
  out[0] = x * r.m[0][0] + y * r.m[1][0] + z * r.m[2][0];
  out[1] = x * r.m[0][1] + y * r.m[1][1] + z * r.m[2][1];
  out[2] = x * r.m[0][2] + y * r.m[1][2] + z * r.m[2][2];
}

inline void TransformPoint(const Matrix4& m, const float p[3], float out[3]) {
  TransformPoints(m, p, out, 1);
}
