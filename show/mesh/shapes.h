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

// Where a lathe's rings close. A cylindrical map about the y axis jumps from one end of its image to the
// other on the half-plane straight along -x: a polygon across it squeezes the whole image in, a streak
// down the shape. SEAM_SPLIT starts and ends every ring a hair either side of that half-plane, so that
// only a sliver narrower than a pixel spans the jump.
enum LatheSeam { SEAM_SHARED, SEAM_SPLIT };

// A profile turned about the y axis; a radius of 0 closes the shape with triangles at that end.
Mesh MakeLathe(const Profile& profile, int segments, bool inside = false, LatheSeam seam = SEAM_SHARED);

// Rings of segments points around a path, each ring perpendicular to the path; radius(ring, angle).
// A ring of radius 0 (at angle 0) is a single point: the tube closes there with triangles.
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
