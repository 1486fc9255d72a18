#pragma once
// Primitive shapes for the show's objects. Every shape faces outward unless it is asked to face
// inward (a tunnel, a room seen from inside); its polygons carry surface index 0 until the caller
// assigns surfaces with Mesh::SetSurface or builds with several.

#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "show/mesh/mesh.h"

namespace show {

// (radius, height) pairs of a profile, listed from its start to its end.
using Profile = std::vector<std::pair<float, float>>;

// Adds a polygon whose front side looks along outward (the corner order is reversed if needed).
void AddFacing(Mesh& mesh, std::vector<uint16_t> corners, Vec3 outward, uint16_t surface = 0);

// A height field over the x-z plane centred on the origin, facing up.
Mesh MakeGrid(int cellsX, int cellsZ, float sizeX, float sizeZ,
              const std::function<float(float, float)>& height);

// A profile turned about the y axis; a radius of 0 closes the shape with triangles at that end.
Mesh MakeLathe(const Profile& profile, int segments, bool inside = false);

// Rings of segments points around a path, each ring perpendicular to the path; radius(ring, angle).
Mesh MakeTube(const std::vector<Vec3>& path, int segments, const std::function<float(int, float)>& radius,
              bool inside);

Mesh MakeBox(Vec3 low, Vec3 high, bool inside = false);
// A box whose faces are cut into panels, cells[axis] of them along each axis: the depth sort keys a
// polygon by its farthest corner, and a whole face would sort behind things that lie between its near
// part and the camera.
Mesh MakePanelledBox(Vec3 low, Vec3 high, std::array<int, 3> cells);
inline Mesh MakePanelledBox(Vec3 low, Vec3 high, int cells) {
  return MakePanelledBox(low, high, {cells, cells, cells});
}

// A convex outline in the x-y plane pushed back along +z by depth; the front face looks along -z.
Mesh MakeExtrusion(const std::vector<std::pair<float, float>>& outline, float depth);

// A flat rectangle in the x-y plane facing -z, centred on the origin.
Mesh MakeQuad(float width, float height);

Mesh MakeSphere(float radius, int segments, int rings);

}  // namespace show
