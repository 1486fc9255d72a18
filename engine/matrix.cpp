#include "engine/matrix.h"

#include <cmath>
#include <cstring>

#include "engine/float_lanes.h"

// The result applies a first and b second, so swapping the arguments changes the transform.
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

// For the same angles this is the transpose of LocalRotation: it undoes heading, then pitch, then
// bank. The two must keep the same angle order and signs, or the camera would turn differently
// from entities.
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
  // This is minus the world position (x, -y, z) times the rotation, hence the plus on y. With no
  // rotation, position (1, 2, 3) gives (-1, 2, -3), which takes the world point (1, -2, 3) to the
  // origin.
  for (int j = 0; j < 3; ++j) v.m[3][j] = y * r.m[1][j] - x * r.m[0][j] - z * r.m[2][j];
  v.m[3][3] = 1.0f;
  return v;
}

// Turns by bank first, then pitch, then heading.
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
    // Scaling whole rows stretches along the entity's own axes, before the rotation.
    for (int j = 0; j < 3; ++j) l.m[i][j] = r.m[i][j] * scale[i];
    l.m[i][3] = 0.0f;
  }
  // The pivot's y is in LightWave axes like the position, hence its opposite sign.
  const float px = pivot[0] * scale[0], py = pivot[1] * scale[1], pz = pivot[2] * scale[2];
  const float offset[3] = {position[0], -position[1], position[2]};
  // The pivot is already scaled, so it goes through the unscaled rotation. Without rotation, scale
  // 2, pivot x 3 and position x 10 give -6 + 10 = 4, and the pivot point lands on 3 * 2 + 4 = 10.
  for (int j = 0; j < 3; ++j) l.m[3][j] = -px * r.m[0][j] + py * r.m[1][j] - pz * r.m[2][j] + offset[j];
  l.m[3][3] = 1.0f;
  return l;
}

// Lane j of a point's result is row 0 times x plus row 1 times y plus row 2 times z plus row 3, in that
// order: the same operations as one column written out in scalar code.
void TransformPoints(const Matrix4& m, const float* src, float* dst, uint32_t count) {
  const Float4 row0 = LoadFloat4(m.m[0]), row1 = LoadFloat4(m.m[1]), row2 = LoadFloat4(m.m[2]);
  const Float4 row3 = LoadFloat4(m.m[3]);
  const auto transform = [&](Float4 x, Float4 y, Float4 z) { return x * row0 + y * row1 + z * row2 + row3; };
  if (count == 0) return;
  // Every point but the last is read and written four floats at a time: the fourth is the next
  // point's x, read unused and written over by the next point.
  for (uint32_t i = 0; i + 1 < count; ++i, src += 3, dst += 3) {
    const Float4 p = LoadFloat4(src);
    const Float4 point =
        transform(__builtin_shufflevector(p, p, 0, 0, 0, 0), __builtin_shufflevector(p, p, 1, 1, 1, 1),
                  __builtin_shufflevector(p, p, 2, 2, 2, 2));
    std::memcpy(dst, &point, sizeof point);
  }
  const Float4 last = transform(Splat(src[0]), Splat(src[1]), Splat(src[2]));
  const auto xy = __builtin_shufflevector(last, last, 0, 1);
  std::memcpy(dst, &xy, sizeof xy);
  dst[2] = last[2];
}
