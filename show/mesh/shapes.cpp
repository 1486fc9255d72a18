/*
 * Builds basic shapes as meshes: height grids, lathed and tubular surfaces, boxes, extrusions,
 * quads and spheres. Each maker adds its points first, then passes corner indices and a rough
 * outward direction to AddFacing, which settles the winding, so callers need only list corners in
 * order around the polygon. Lathes and tubes build rings of points that StitchRings joins, and a
 * sphere is a lathe over a half-circle profile.
 */
#include "show/mesh/shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace show {

// The points must already be in the mesh. Only the sign of outward's dot product with the normal
// counts, so it need be neither exact nor of unit length; at zero the given order stays.
void AddFacing(Mesh& mesh, std::vector<uint16_t> corners, Vec3 outward, uint16_t surface) {
  // Newell's normal copes with quads whose first three points are close together.
  Vec3 normal;
  for (size_t i = 0; i < corners.size(); ++i) {
    const Vec3 a = mesh.points[corners[i]], b = mesh.points[corners[(i + 1) % corners.size()]];
    // The sum has twice the polygon's area as its length. A 2 x 2 MakeQuad gives z = -4 + 0 - 4 +
    // 0 = -8, which agrees with its outward -z, so its corners keep their order.
    normal = normal + Vec3{(a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y)};
  }
  // In LightWave's left-handed axes, corners clockwise seen from the front give a normal toward the viewer.
  if (Dot(normal, outward) < 0) std::reverse(corners.begin(), corners.end());
  mesh.AddPolygon(std::move(corners), surface);
}

// Centred on the origin in x and z, with height sampled once per grid point. Both cell counts must
// be at least 1, since they divide.
Mesh MakeGrid(int cellsX, int cellsZ, float sizeX, float sizeZ,
              const std::function<float(float, float)>& height) {
  Mesh mesh;
  for (int j = 0; j <= cellsZ; ++j) {
    for (int i = 0; i <= cellsX; ++i) {
      const float x = (static_cast<float>(i) / cellsX - 0.5f) * sizeX;
      const float z = (static_cast<float>(j) / cellsZ - 0.5f) * sizeZ;
      mesh.AddPoint({x, height(x, z), z});
    }
  }
  // Points lie row by row along x, cellsX + 1 to a row: with 4 cells, at(1, 2) is 2 x 5 + 1 = 11.
  // Sixteen bits hold at most 65536 points, such as 255 x 255 cells.
  const auto at = [cellsX](int i, int j) { return static_cast<uint16_t>(j * (cellsX + 1) + i); };
  for (int j = 0; j < cellsZ; ++j) {
    for (int i = 0; i < cellsX; ++i) {
      AddFacing(mesh, {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)}, {0, 1, 0});
    }
  }
  return mesh;
}

namespace {

// Joins consecutive rings of equal size into quads, or triangles where a ring is a single point.
void StitchRings(Mesh& mesh, const std::vector<std::vector<uint16_t>>& rings, int segments,
                 const std::function<Vec3(size_t ring, Vec3 centre)>& outward) {
  // Written as r + 1 so that an empty list does not wrap below zero.
  for (size_t r = 0; r + 1 < rings.size(); ++r) {
    for (int s = 0; s < segments; ++s) {
      const int t = (s + 1) % segments;
      std::vector<uint16_t> corners;
      // The modulo sends both corners on a one-point ring to that point; the duplicate is then
      // dropped and a triangle remains.
      for (uint16_t index : {rings[r][s % rings[r].size()], rings[r][t % rings[r].size()],
                             rings[r + 1][t % rings[r + 1].size()], rings[r + 1][s % rings[r + 1].size()]}) {
        if (std::find(corners.begin(), corners.end(), index) == corners.end()) corners.push_back(index);
      }
      // Two one-point rings in a row leave two corners, which make no face.
      if (corners.size() < 3) continue;
      Vec3 centre;
      for (uint16_t index : corners) centre = centre + mesh.points[index];
      centre = centre * (1.0f / corners.size());
      AddFacing(mesh, corners, outward(r, centre));
    }
  }
}

}  // namespace

// Profile entries are (radius, height) and should run upward for faces to look away from the axis;
// running downward turns them inward, as inside does.
Mesh MakeLathe(const Profile& profile, int segments, bool inside, LatheSeam seam) {
  constexpr float PI = std::numbers::pi_v<float>;
  constexpr float SEAM_GAP = 0.0005f;  // radians
  // A split ring has a point more, on the far side of the seam from its first.
  const int points = seam == SEAM_SPLIT ? segments + 1 : segments;
  const auto angleAt = [&](int s) {
    // A split ring starts just past PI and ends just short of 3 PI, leaving 0.001 radians between
    // its last and first points. StitchRings gets the larger point count, so it closes that gap
    // with a sliver quad.
    return seam == SEAM_SPLIT ? PI + SEAM_GAP + (2 * PI - 2 * SEAM_GAP) * s / segments
                              : 2 * PI * s / segments;
  };
  Mesh mesh;
  std::vector<std::vector<uint16_t>> rings;
  for (const auto& [radius, y] : profile) {
    std::vector<uint16_t> ring;
    // Only a radius of exactly 0 collapses the ring to a point on the axis.
    const int count = radius == 0 ? 1 : points;
    for (int s = 0; s < count; ++s) {
      const float angle = angleAt(s);
      ring.push_back(mesh.AddPoint({radius * std::cos(angle), y, radius * std::sin(angle)}));
    }
    rings.push_back(std::move(ring));
  }
  // Outward is away from the axis; a flat ring (a cap or the gill of a mushroom) faces along the
  // profile's turn, which the radial direction of the polygon's centre also gives well enough.
  StitchRings(mesh, rings, points, [&](size_t r, Vec3 centre) {
    Vec3 out = {centre.x, 0, centre.z};
    const float dr = profile[r + 1].first - profile[r].first, dy = profile[r + 1].second - profile[r].second;
    // The profile's normal in the (radius, height) plane: its direction turned a quarter clockwise.
    const float radial = dy, vertical = -dr;
    // A wall from (1, 0) to (1, 2) has dr 0 and dy 2, so it faces away from the axis; a base from
    // (0, 0) to (1, 0) has dr 1 and dy 0, so it faces down.
    out = Normalised(out) * radial + Vec3{0, vertical, 0};
    return inside ? out * -1.0f : out;
  });
  return mesh;
}

// Rings are joined only to their neighbours along the path, so an end is open unless its radius is
// 0 there.
Mesh MakeTube(const std::vector<Vec3>& path, int segments, const std::function<float(int, float)>& radius,
              bool inside) {
  Mesh mesh;
  std::vector<std::vector<uint16_t>> rings;
  std::vector<Vec3> centres;
  // Seeds the first ring's frame. The path must not set out along x, where the cross product with
  // this vector vanishes.
  Vec3 side = {1, 0, 0};
  for (size_t i = 0; i < path.size(); ++i) {
    // The direction runs from the previous point to the next, which tilts a ring at a bend
    // halfway; the two ends use their single neighbour.
    const Vec3 ahead = Normalised(path[std::min(i + 1, path.size() - 1)] - path[i > 0 ? i - 1 : 0]);
    // Keep the ring's frame from twisting: re-derive it from the previous side vector.
    const Vec3 up = Normalised(Cross(ahead, side));
    side = Normalised(Cross(up, ahead));
    std::vector<uint16_t> ring;
    // The radius at angle 0 alone decides whether the ring is a single point; otherwise it may
    // vary with the angle, giving sections that are not round.
    const int count = radius(static_cast<int>(i), 0) == 0 ? 1 : segments;
    for (int s = 0; s < count; ++s) {
      const float angle = 2 * std::numbers::pi_v<float> * s / segments;
      const float r = radius(static_cast<int>(i), angle);
      ring.push_back(mesh.AddPoint(path[i] + side * (r * std::cos(angle)) + up * (r * std::sin(angle))));
    }
    rings.push_back(std::move(ring));
    centres.push_back(path[i]);
  }
  StitchRings(mesh, rings, segments, [&](size_t r, Vec3 centre) {
    // Measured from the midpoint of the two ring centres, so it follows the tube round bends.
    const Vec3 out = centre - (centres[r] + centres[r + 1]) * 0.5f;
    return inside ? out * -1.0f : out;
  });
  return mesh;
}

Mesh MakeBox(Vec3 low, Vec3 high, bool inside) {
  Mesh mesh;
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i pick the high side in x, y and z: corner 5 is high x, low y, high z.
    mesh.AddPoint({i & 1 ? high.x : low.x, i & 2 ? high.y : low.y, i & 4 ? high.z : low.z});
  }
  const float sign = inside ? -1.0f : 1.0f;
  // MakeText picks faces by their place in this sequence, so the order must not change.
  // Neighbouring corners in a list differ in one bit, which keeps them on an edge of the box.
  AddFacing(mesh, {0, 2, 6, 4}, Vec3{-1, 0, 0} * sign);
  AddFacing(mesh, {1, 3, 7, 5}, Vec3{1, 0, 0} * sign);
  AddFacing(mesh, {0, 1, 5, 4}, Vec3{0, -1, 0} * sign);
  AddFacing(mesh, {2, 3, 7, 6}, Vec3{0, 1, 0} * sign);
  AddFacing(mesh, {0, 1, 3, 2}, Vec3{0, 0, -1} * sign);
  AddFacing(mesh, {4, 5, 7, 6}, Vec3{0, 0, 1} * sign);
  return mesh;
}

// Cells are counts along x, y and z. With {2, 3, 4} the x faces have 3 x 4 panels each, the y
// faces 4 x 2 and the z faces 2 x 3, 52 in all. Panels add their own four corners instead of
// sharing a neighbour's.
Mesh MakePanelledBox(Vec3 low, Vec3 high, std::array<int, 3> cells) {
  Mesh mesh;
  const Vec3 size = high - low;
  const auto at = [&](int axis, float a, float b, float c) {
    // a and b run over the face, c picks its side along axis, the face's normal.
    float u[3];
    // The axes rotate: for axis 1, a runs along z and b along x, matching cellsA and cellsB below.
    u[axis] = c, u[(axis + 1) % 3] = a, u[(axis + 2) % 3] = b;
    return Vec3{low.x + size.x * u[0], low.y + size.y * u[1], low.z + size.z * u[2]};
  };
  for (int axis = 0; axis < 3; ++axis) {
    for (float side : {0.0f, 1.0f}) {
      Vec3 outward;
      (axis == 0 ? outward.x : axis == 1 ? outward.y : outward.z) = side * 2 - 1;
      const int cellsA = cells[(axis + 1) % 3], cellsB = cells[(axis + 2) % 3];
      for (int i = 0; i < cellsA; ++i)
        for (int j = 0; j < cellsB; ++j) {
          const float a0 = static_cast<float>(i) / cellsA, a1 = static_cast<float>(i + 1) / cellsA;
          const float b0 = static_cast<float>(j) / cellsB, b1 = static_cast<float>(j + 1) / cellsB;
          AddFacing(mesh,
                    {mesh.AddPoint(at(axis, a0, b0, side)), mesh.AddPoint(at(axis, a1, b0, side)),
                     mesh.AddPoint(at(axis, a1, b1, side)), mesh.AddPoint(at(axis, a0, b1, side))},
                    outward);
        }
    }
  }
  return mesh;
}

// The outline may run either way round and must not repeat its first point, as the last wall wraps
// to it. Depth must be positive, because the cap at z = 0 is the one facing -z.
Mesh MakeExtrusion(const std::vector<std::pair<float, float>>& outline, float depth) {
  Mesh mesh;
  std::vector<uint16_t> front, back;
  for (const auto& [x, y] : outline) front.push_back(mesh.AddPoint({x, y, 0}));
  for (const auto& [x, y] : outline) back.push_back(mesh.AddPoint({x, y, depth}));
  AddFacing(mesh, front, {0, 0, -1});
  AddFacing(mesh, back, {0, 0, 1});
  Vec3 centre;
  for (uint16_t index : front) centre = centre + mesh.points[index];
  centre = centre * (1.0f / front.size());
  for (size_t i = 0; i < outline.size(); ++i) {
    const size_t j = (i + 1) % outline.size();
    // Outward is judged from the average of the outline's points, so each edge must face away from
    // that point; a deeply concave outline can break this.
    const Vec3 edge = (mesh.points[front[i]] + mesh.points[front[j]]) * 0.5f - centre;
    AddFacing(mesh, {front[i], front[j], back[j], back[i]}, {edge.x, edge.y, 0});
  }
  return mesh;
}

Mesh MakeQuad(float width, float height) {
  Mesh mesh;
  const float w = width / 2, h = height / 2;
  mesh.AddPoint({-w, h, 0});
  mesh.AddPoint({w, h, 0});
  mesh.AddPoint({w, -h, 0});
  mesh.AddPoint({-w, -h, 0});
  AddFacing(mesh, {0, 1, 2, 3}, {0, 0, -1});
  return mesh;
}

Mesh MakeSphere(float radius, int segments, int rings) {
  Profile profile;
  for (int r = 0; r <= rings; ++r) {
    const float angle = std::numbers::pi_v<float> * r / rings - std::numbers::pi_v<float> / 2;
    // The poles get a literal 0 because the cosine of a rounded PI / 2 is not exactly 0, and
    // MakeLathe would make a tiny ring there instead of a point.
    profile.emplace_back(r == 0 || r == rings ? 0.0f : radius * std::cos(angle), radius * std::sin(angle));
  }
  return MakeLathe(profile, segments);
}

}  // namespace show
