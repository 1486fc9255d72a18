/*
 * Supplies the vector arithmetic and the mesh edits that shapes are built and placed with. Points
 * go in first, because polygons refer to them by index. The moves, turns and scaling rewrite
 * points in place and leave polygons alone, while SetSurface and FlipFaces change only polygons.
 */
#include "show/mesh/mesh.h"

#include <algorithm>
#include <cmath>

namespace show {

Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(Vec3 a, Vec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

// A zero vector comes back unchanged, which avoids dividing by zero.
Vec3 Normalised(Vec3 a) {
  const float length = std::sqrt(Dot(a, a));
  return length > 0 ? a * (1.0f / length) : a;
}

// Indices have 16 bits, so polygons can address points 0 to 65535.
uint16_t Mesh::AddPoint(Vec3 p) {
  points.push_back(p);
  return static_cast<uint16_t>(points.size() - 1);
}

void Mesh::AddPolygon(std::vector<uint16_t> corners, uint16_t surface) {
  polygons.push_back({std::move(corners), surface});
}

void Mesh::Append(const Mesh& other, uint16_t surfaceOffset) {
  // Taken before the insert: with 8 points already here, the other mesh's corner 2 becomes 10.
  const auto base = static_cast<uint16_t>(points.size());
  points.insert(points.end(), other.points.begin(), other.points.end());
  for (const MeshPolygon& polygon : other.polygons) {
    MeshPolygon copy = polygon;
    for (uint16_t& corner : copy.corners) corner = static_cast<uint16_t>(corner + base);
    copy.surface = static_cast<uint16_t>(copy.surface + surfaceOffset);
    polygons.push_back(std::move(copy));
  }
}

void Mesh::Translate(Vec3 offset) {
  for (Vec3& p : points) p = p + offset;
}

// An odd number of negative factors mirrors the shape and turns its faces round; FlipFaces turns
// them back.
void Mesh::Scale(Vec3 factors) {
  for (Vec3& p : points) p = {p.x * factors.x, p.y * factors.y, p.z * factors.z};
}

// A positive quarter turn takes +z to +x.
void Mesh::RotateY(float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  for (Vec3& p : points) p = {p.x * c + p.z * s, p.y, -p.x * s + p.z * c};
}

void Mesh::RotateX(float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  for (Vec3& p : points) p = {p.x, p.y * c - p.z * s, p.y * s + p.z * c};
}

void Mesh::RotateZ(float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  for (Vec3& p : points) p = {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
}

void Mesh::SetSurface(uint16_t surface) {
  for (MeshPolygon& polygon : polygons) polygon.surface = surface;
}

void Mesh::FlipFaces() {
  for (MeshPolygon& polygon : polygons) std::reverse(polygon.corners.begin(), polygon.corners.end());
}

}  // namespace show
