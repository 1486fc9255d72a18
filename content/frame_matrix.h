#pragma once
// The matrix records of the per-frame transform state that entities and scenes carry. They act on row
// vectors (a point p becomes p x M; the fourth row of a Matrix4 is the translation); the operations on
// them live with the frame update (engine/matrix.h).

struct Matrix3 {
  float m[3][3];
};

struct Matrix4 {
  float m[4][4];
};
