#pragma once
// The geometry the generator builds: points in LightWave object space (y up) and polygons that name
// a surface by its index in the object's surface list. Shapes are built separately and merged.

#include <cstdint>
#include <vector>

#include "formats/vec3.h"

namespace show {

using formats::Vec3;

Vec3 Cross(Vec3 a, Vec3 b);
float Dot(Vec3 a, Vec3 b);
Vec3 Normalised(Vec3 a);

struct MeshPolygon {
  std::vector<uint16_t> corners;  // point indices, clockwise seen from the front (LightWave order)
  uint16_t surface = 0;           // index into the object's surface list
};

struct Mesh {
  std::vector<Vec3> points;
  std::vector<MeshPolygon> polygons;

  uint16_t AddPoint(Vec3 p);
  void AddPolygon(std::vector<uint16_t> corners, uint16_t surface);
  // Adds a copy of other with its surface indices shifted by surfaceOffset.
  void Append(const Mesh& other, uint16_t surfaceOffset = 0);
  void Translate(Vec3 offset);
  void Scale(Vec3 factors);
  void RotateY(float radians);
  void RotateX(float radians);
  void RotateZ(float radians);
  void SetSurface(uint16_t surface);
  void FlipFaces();
};

}  // namespace show
