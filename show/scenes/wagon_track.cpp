#include "show/scenes/wagon_track.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "show/mesh/shapes.h"
#include "show/scenes/paint.h"
#include "show/scenes/scene_kit.h"

namespace show {
namespace {

constexpr float SLEEPER_GAP = 1.2f, SLEEPER_HALF = 0.15f;

// Where the track between from and to is jointed. With sleepers the joints lie at both edges of every
// sleeper: the depth sort keys a polygon by its farthest corner, and a stretch of rail or floor reaching
// past a sleeper would be drawn before it and hide it.
std::vector<float> RailJoints(float from, float to, bool sleepers) {
  std::vector<float> joints = {from};
  for (float z = from + SLEEPER_GAP / 2; sleepers && z < to; z += SLEEPER_GAP) {
    joints.push_back(z - SLEEPER_HALF);
    joints.push_back(z + SLEEPER_HALF);
  }
  for (float z = from + 10; !sleepers && z < to; z += 10) joints.push_back(z);
  joints.push_back(to);
  return joints;
}

// The tunnel's timber frames, from just inside one mouth to just inside the other.
constexpr float FRAME_GAP = 8, FRAME_HALF = 0.25f;
std::vector<float> TunnelFrames() {
  std::vector<float> frames;
  for (float z = TUNNEL_FROM + 1; z < TUNNEL_TO; z += FRAME_GAP) frames.push_back(z);
  return frames;
}

// The vault: an arch of rock over the rails from floor to floor, rough but for its feet, which meet the
// floor's edges.
constexpr float VAULT_RADIUS = 3.6f, VAULT_CENTRE = 1.4f, FLOOR = -0.3f;
constexpr int VAULT_SEGMENTS = 8;
const float VAULT_FOOT = std::asin((FLOOR - VAULT_CENTRE) / VAULT_RADIUS);  // the angle at the floor
const float FLOOR_HALF = VAULT_RADIUS * std::cos(VAULT_FOOT);

float VaultAngle(int segment) {
  return VAULT_FOOT + (PI - 2 * VAULT_FOOT) * segment / VAULT_SEGMENTS;
}

Vec3 VaultPoint(float z, int segment) {
  const bool foot = segment == 0 || segment == VAULT_SEGMENTS;
  const float r = VAULT_RADIUS + (foot ? 0 : 0.7f * Fractal(segment * 0.9f, z * 0.3f, 256, 3, 71));
  const float a = VaultAngle(segment);
  return RailCentre(z) + Vec3{r * std::cos(a), VAULT_CENTRE + r * std::sin(a), 0};
}

// The vault is jointed at the edges of every frame, for the same reason as the rails at the sleepers.
std::vector<float> VaultJoints() {
  std::vector<float> joints;
  for (float z = TUNNEL_FROM; z < TUNNEL_TO; z += 1.5f) joints.push_back(z);
  for (float z : TunnelFrames()) joints.insert(joints.end(), {z - FRAME_HALF, z + FRAME_HALF});
  std::sort(joints.begin(), joints.end());
  std::vector<float> kept;
  for (float z : joints)
    if (kept.empty() || z - kept.back() > 0.2f) kept.push_back(z);
  kept.back() = TUNNEL_TO;
  return kept;
}

void AddVault(Mesh& tunnel) {
  const std::vector<float> joints = VaultJoints();
  std::vector<std::vector<uint16_t>> rings;
  for (float z : joints) {
    std::vector<uint16_t> ring;
    for (int s = 0; s <= VAULT_SEGMENTS; ++s) ring.push_back(tunnel.AddPoint(VaultPoint(z, s)));
    rings.push_back(ring);
  }
  for (size_t j = 0; j + 1 < joints.size(); ++j) {
    const Vec3 axis = RailCentre((joints[j] + joints[j + 1]) / 2) + Vec3{0, VAULT_CENTRE, 0};
    for (int s = 0; s < VAULT_SEGMENTS; ++s) {
      const Vec3 middle = (tunnel.points[rings[j][s]] + tunnel.points[rings[j + 1][s + 1]]) * 0.5f;
      AddFacing(tunnel, {rings[j][s], rings[j][s + 1], rings[j + 1][s + 1], rings[j + 1][s]}, axis - middle);
    }
  }
}

void AddFloor(Mesh& tunnel) {
  const std::vector<float> joints = RailJoints(TUNNEL_FROM, TUNNEL_TO, true);
  for (size_t j = 0; j + 1 < joints.size(); ++j) {
    const Vec3 near = RailCentre(joints[j]), far = RailCentre(joints[j + 1]);
    std::vector<uint16_t> indices;
    for (Vec3 p : {near + Vec3{-FLOOR_HALF, FLOOR, 0}, near + Vec3{FLOOR_HALF, FLOOR, 0},
                   far + Vec3{FLOOR_HALF, FLOOR, 0}, far + Vec3{-FLOOR_HALF, FLOOR, 0}})
      indices.push_back(tunnel.AddPoint(p));
    AddFacing(tunnel, indices, {0, 1, 0});
  }
}

// The rock face around a mouth: from the vault's edge out to a rectangle that hides the canyon walls'
// ends, facing along facing (-1 or 1 in z). Each piece spans two of the vault's segments' rays; one
// whose rays meet the rectangle on different edges takes the corner between them.
constexpr float FACE_HALF = 11, FACE_TOP = 9.5f;
void AddMouthFace(Mesh& tunnel, float z, float facing) {
  // Where the ray of a segment leaves the rectangle, and the edge it leaves by: -1 left, 0 top, 1 right.
  const auto outer = [](int segment, int& edge) {
    const float a = VaultAngle(segment), c = std::cos(a), s = std::sin(a);
    if (segment == 0 || segment == VAULT_SEGMENTS) {
      edge = segment == 0 ? 1 : -1;
      return Vec3{edge * FACE_HALF, FLOOR, 0};
    }
    const float toSide = FACE_HALF / std::fabs(c), toTop = (FACE_TOP - VAULT_CENTRE) / s;
    edge = toTop < toSide ? 0 : (c > 0 ? 1 : -1);
    const float t = std::min(toSide, toTop);
    return Vec3{c * t, VAULT_CENTRE + s * t, 0};
  };
  const Vec3 centre = RailCentre(z);
  for (int s = 0; s < VAULT_SEGMENTS; ++s) {
    int edge0 = 0, edge1 = 0;
    const Vec3 out0 = outer(s, edge0), out1 = outer(s + 1, edge1);
    std::vector<Vec3> corners = {VaultPoint(z, s), VaultPoint(z, s + 1), centre + out1};
    if (edge0 != edge1) corners.push_back(centre + Vec3{(edge0 + edge1) * FACE_HALF, FACE_TOP, 0});
    corners.push_back(centre + out0);
    std::vector<uint16_t> indices;
    for (Vec3 p : corners) indices.push_back(tunnel.AddPoint(p));
    AddFacing(tunnel, indices, {0, 0, facing});
  }
}

}  // namespace

Vec3 RailCentre(float z) {
  return {8 * std::sin(z * 0.02f) + 3 * std::sin(z * 0.07f), 1.5f * std::sin(z * 0.03f), z};
}

Mesh Railway(float from, float to, bool sleepers) {
  const std::vector<float> joints = RailJoints(from, to, sleepers);
  Mesh railway;
  for (float side : {-0.6f, 0.6f}) {
    std::vector<Vec3> rail;
    for (float z : joints) rail.push_back(RailCentre(z) + Vec3{side, 0.1f, 0});
    railway.Append(MakeTube(
        rail, 4, [](int, float) { return 0.06f; }, false));
  }
  for (float z = from + SLEEPER_GAP / 2; sleepers && z < to; z += SLEEPER_GAP) {
    Mesh sleeper = MakeBox({-0.9f, -0.1f, -SLEEPER_HALF}, {0.9f, 0.02f, SLEEPER_HALF});
    sleeper.Translate(RailCentre(z));
    sleeper.SetSurface(1);
    railway.Append(sleeper);
  }
  return railway;
}

Mesh Canyon(float from, float to, int cellsY, int cellsZ) {
  Mesh canyon;
  for (float side : {-1.0f, 1.0f}) {
    // Negative heights push the rock away from the rails once the grid stands on its side.
    const float middle = (from + to) / 2;
    Mesh wall = MakeGrid(cellsY, cellsZ, 10, to - from, [side, middle](float x, float z) {
      return -4 * Fractal(x * 0.2f + side * 9, (z + middle) * 0.05f + 40, 256, 4, 61);
    });
    wall.RotateZ(side * PI / 2);
    wall.Translate({side * 6, 4, middle});
    for (Vec3& p : wall.points) p.x += RailCentre(p.z).x;
    canyon.Append(wall);
  }
  return canyon;
}

Mesh Arches() {
  std::vector<float> places = TunnelFrames();
  for (float z = 20; z < RIDE_LENGTH; z += 24)
    if (z < TUNNEL_FROM || z > TUNNEL_TO) places.push_back(z);
  Mesh arches;
  for (float z : places) {
    Mesh left = MakeBox({-2.2f, -0.2f, -0.2f}, {-1.8f, 3.6f, 0.2f});
    Mesh right = MakeBox({1.8f, -0.2f, -0.2f}, {2.2f, 3.6f, 0.2f});
    Mesh beam = MakeBox({-2.4f, 3.4f, -FRAME_HALF}, {2.4f, 3.9f, FRAME_HALF});
    left.Append(right);
    left.Append(beam);
    left.Translate(RailCentre(z));
    arches.Append(left);
  }
  return arches;
}

Mesh Tunnel() {
  Mesh tunnel;
  AddVault(tunnel);
  AddFloor(tunnel);
  AddMouthFace(tunnel, TUNNEL_FROM, -1);
  AddMouthFace(tunnel, TUNNEL_TO, 1);
  return tunnel;
}

}  // namespace show
