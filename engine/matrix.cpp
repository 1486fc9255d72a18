#include "engine/matrix.h"

#include <cmath>

Matrix3 Multiply(const Matrix3& a, const Matrix3& b) {
  Matrix3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
  return r;
}

Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
  Matrix4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] =
          a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
  return r;
}

Matrix3 ViewRotation(float pitchAngle, float headingAngle, float bankAngle) {
  const float sp = std::sin(-pitchAngle), cp = std::cos(-pitchAngle);
  const float sh = std::sin(-headingAngle), ch = std::cos(-headingAngle);
  const float sb = std::sin(-bankAngle), cb = std::cos(-bankAngle);
  return {{{ch * cb - sp * sh * sb, sh * cb * sp + sb * ch, -(cp * sh)},
           {-(cp * sb), cp * cb, sp},
           {sb * ch * sp + sh * cb, sh * sb - sp * ch * cb, cp * ch}}};
}

Matrix4 ViewMatrix(const Matrix3& r, const float position[3]) {
  const float x = position[0], y = position[1], z = position[2];
  Matrix4 v;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) v.m[i][j] = r.m[i][j];
    v.m[i][3] = 0.0f;
  }
  for (int j = 0; j < 3; ++j) v.m[3][j] = y * r.m[1][j] - x * r.m[0][j] - z * r.m[2][j];
  v.m[3][3] = 1.0f;
  return v;
}

Matrix3 LocalRotation(float pitchAngle, float headingAngle, float bankAngle) {
  const float sa = std::sin(pitchAngle), ca = std::cos(pitchAngle);
  const float sh = std::sin(headingAngle), ch = std::cos(headingAngle);
  const float sb = std::sin(bankAngle), cb = std::cos(bankAngle);
  return {{{sh * sb * sa + ch * cb, ca * sb, ch * sb * sa - cb * sh},
           {cb * sa * sh - ch * sb, ca * cb, cb * sa * ch + sh * sb},
           {ca * sh, -sa, ca * ch}}};
}

Matrix4 LocalMatrix(const Matrix3& r, const float scale[3], const float pivot[3], const float position[3]) {
  Matrix4 l;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) l.m[i][j] = r.m[i][j] * scale[i];
    l.m[i][3] = 0.0f;
  }
  // The pivot's y is in LightWave axes like the position, hence its opposite sign.
  const float px = pivot[0] * scale[0], py = pivot[1] * scale[1], pz = pivot[2] * scale[2];
  const float offset[3] = {position[0], -position[1], position[2]};
  for (int j = 0; j < 3; ++j) l.m[3][j] = -px * r.m[0][j] + py * r.m[1][j] - pz * r.m[2][j] + offset[j];
  l.m[3][3] = 1.0f;
  return l;
}

void TransformPoints(const Matrix4& m, const float* src, float* dst, uint32_t count) {
  const float m00 = m.m[0][0], m01 = m.m[0][1], m02 = m.m[0][2];
  const float m10 = m.m[1][0], m11 = m.m[1][1], m12 = m.m[1][2];
  const float m20 = m.m[2][0], m21 = m.m[2][1], m22 = m.m[2][2];
  const float tx = m.m[3][0], ty = m.m[3][1], tz = m.m[3][2];
  for (uint32_t i = 0; i < count; ++i, src += 3, dst += 3) {
    const float x = src[0], y = src[1], z = src[2];
    dst[0] = x * m00 + y * m10 + z * m20 + tx;
    dst[1] = x * m01 + y * m11 + z * m21 + ty;
    dst[2] = x * m02 + y * m12 + z * m22 + tz;
  }
}
