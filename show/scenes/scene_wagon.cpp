// Scene 10, "8_wgon": a mine-cart ride through a canyon and under timber arches. The camera rides
// with the wagon (parented to it) and its zoom breathes through an envelope; halfway it swings out over
// the side to watch the four wheels, which hang on axle nulls and spin on repeating rotations. A warm
// glow thrown back off the sunlit rock lights the wall in the sun's shadow. Canyon and rails come in
// pieces, in full near the wagon and coarse far ahead, so that a frame fits the player's pools.

#include <cmath>

#include "show/mesh/shapes.h"
#include "show/scenes/paint.h"
#include "show/scenes/scene_kit.h"
#include "show/scenes/show_scenes.h"

namespace show {
namespace {

constexpr int LAST_FRAME = 840;  // 33.6 s for the 33 s segment
constexpr float LENGTH = 300;

Vec3 RailCentre(float z) {
  return {8 * std::sin(z * 0.02f) + 3 * std::sin(z * 0.07f), 1.5f * std::sin(z * 0.03f), z};
}

// The wagon's place on the rails over the ride, t in 0..1, and how often its motion is keyed.
constexpr float RIDE_START = 4;
Vec3 WagonAt(float t) {
  return RailCentre(RIDE_START + t * (LENGTH - 12)) + Vec3{0, 0.15f, 0};
}
constexpr int RIDE_STEP = 10;
constexpr float LOOK_AHEAD = 0.01f;

// The rider's seat in the wagon's axes: looking down the rails, then swung out over the left side to
// look back along the wagon at its wheels, and back in.
struct Seat {
  int frame;
  Vec3 at, lookAt;
};
constexpr Vec3 AHEAD = {0, 1.2f, 12};
constexpr Vec3 LEFT_WHEELS = {-0.6f, 0.35f, -0.2f};
constexpr Seat SEATS[] = {{0, {0, 1.9f, -2.4f}, AHEAD},
                          {230, {0.3f, 2.2f, -2.6f}, AHEAD},
                          {290, {-1.4f, 1.9f, 0.6f}, {-0.4f, 0.5f, -0.6f}},
                          {340, {-1.45f, 0.65f, 2.4f}, LEFT_WHEELS},
                          {540, {-1.45f, 0.5f, 1.8f}, LEFT_WHEELS},
                          {620, {-1.5f, 1.9f, 0.4f}, {-0.4f, 0.8f, 3}},
                          {690, {-0.3f, 1.8f, -2.2f}, AHEAD},
                          {LAST_FRAME, {0, 2.4f, -3.2f}, AHEAD}};

// The seat at a frame, eased from one to the next.
std::pair<Vec3, Vec3> SeatAt(int frame) {
  int k = 0;
  while (SEATS[k + 1].frame < frame) ++k;
  const Seat& from = SEATS[k];
  const Seat& to = SEATS[k + 1];
  float s = static_cast<float>(frame - from.frame) / (to.frame - from.frame);
  s = s * s * (3 - 2 * s);
  return {from.at + (to.at - from.at) * s, from.lookAt + (to.lookAt - from.lookAt) * s};
}

// The camera in world axes: the seat turned with the wagon's heading and placed at the wagon.
Envelope RideCamera() {
  std::vector<PoseKey> keys;
  for (int frame = 0; frame <= LAST_FRAME; frame += RIDE_STEP) {
    const float t = static_cast<float>(frame) / LAST_FRAME;
    const Vec3 wagon = WagonAt(t);
    const double heading = Aim(wagon, WagonAt(t + LOOK_AHEAD)).first;
    const float c = std::cos(heading * PI / 180), s = std::sin(heading * PI / 180);
    const auto [seat, lookAt] = SeatAt(frame);
    const Vec3 at = wagon + Vec3{seat.x * c + seat.z * s, seat.y, seat.z * c - seat.x * s};
    const auto [seatHeading, seatPitch] = Aim(seat, lookAt);
    keys.push_back({frame, {at.x, at.y, at.z, heading + seatHeading, seatPitch, 0}});
  }
  return Motion(keys);
}

constexpr float SLEEPER_GAP = 1.2f, SLEEPER_HALF = 0.15f;

// The track between from and to along the rails, with sleepers or without. With sleepers the rails are
// jointed at both edges of every sleeper: the depth sort keys a polygon by its farthest corner, and a
// stretch of rail reaching past a sleeper would be drawn before it and vanish under it.
Mesh Railway(float from, float to, bool sleepers) {
  std::vector<float> joints = {from};
  for (float z = from + SLEEPER_GAP / 2; sleepers && z < to; z += SLEEPER_GAP) {
    joints.push_back(z - SLEEPER_HALF);
    joints.push_back(z + SLEEPER_HALF);
  }
  for (float z = from + 10; !sleepers && z < to; z += 10) joints.push_back(z);
  joints.push_back(to);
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

// The canyon's walls between from and to along the rails, cellsZ cells long and cellsY high.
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
  Mesh arches;
  for (float z = 20; z < LENGTH; z += 24) {
    const Vec3 c = RailCentre(z);
    Mesh left = MakeBox({-2.2f, -0.2f, -0.2f}, {-1.8f, 3.6f, 0.2f});
    Mesh right = MakeBox({1.8f, -0.2f, -0.2f}, {2.2f, 3.6f, 0.2f});
    Mesh beam = MakeBox({-2.4f, 3.4f, -0.25f}, {2.4f, 3.9f, 0.25f});
    left.Append(right);
    left.Append(beam);
    left.Translate(c);
    arches.Append(left);
  }
  return arches;
}

// The wheel's faces are painted with their spokes: bars laid on a face would sort against it in the
// painter's order and lose pieces to it.
Mesh Wheel() {
  Mesh wheel = MakeLathe({{0, -0.06f}, {0.3f, -0.06f}, {0.3f, 0.06f}, {0, 0.06f}}, 12);
  wheel.RotateZ(PI / 2);  // axle along x
  return wheel;
}

Image WheelFace() {
  return Paint(64, 64, [](float u, float v) {
    const float x = u * 2 - 1, y = v * 2 - 1, r = std::sqrt(x * x + y * y);
    const bool spoke = (std::fabs(x) < 0.14f || std::fabs(y) < 0.14f) && r < 0.9f;
    if (r > 0.82f || r < 0.18f) return Colour{70, 70, 80};  // the tyre and the hub
    return spoke ? Colour{200, 50, 40} : Colour{40, 35, 35};
  });
}

Image Planks() {
  return Paint(128, 128, [](float u, float v) {
    const float board = v * 6 - std::floor(v * 6);
    const Colour wood = Mix(Colour{120, 80, 40}, Colour{80, 50, 25}, Noise(u * 30, v * 6, 30, 3));
    return board < 0.06f ? Colour{30, 20, 10} : wood;
  });
}

}  // namespace

void BuildWagonScene(ShowFiles& files) {
  const LwoSurface iron = SmoothSurface("RailIron", 150, 150, 160);
  const LwoSurface sleeper = FlatSurface("Sleeper", 90, 60, 40);
  const LwoSurface rock = FlatSurface("CanyonRock", 190, 120, 80);
  const LwoSurface timber = FlatSurface("ArchTimber", 110, 75, 45);
  LwoSurface planks = SmoothSurface("WagonPlanks", 255, 255, 255);
  planks.smoothAngle = 0.1f;
  planks.textures.push_back(
      ColourMap("Cubic Image Map", AddImage(files, "wagon_planks.jpg", Planks()), TEXTURE_AXIS_Z, {1, 1, 1}));
  LwoSurface tyre = SmoothSurface("WheelIron", 255, 255, 255);
  tyre.textures.push_back(ColourMap("Planar Image Map", AddImage(files, "wagon_wheel.jpg", WheelFace()),
                                    TEXTURE_AXIS_X, {0.6f, 0.6f, 0.6f}));

  LwsScene scene;
  scene.lastFrame = LAST_FRAME;
  scene.backdropRed = 240, scene.backdropGreen = 170, scene.backdropBlue = 110;
  // The ride in pieces: each shown in full from a little behind the wagon to a stretch ahead of it,
  // and in a coarse copy, without sleepers, further ahead.
  constexpr float PIECE = 20, FULL_BEHIND = 40, FULL_AHEAD = 60;
  const auto frameAt = [](float z) {
    return static_cast<int>(std::lround((z - RIDE_START) / (LENGTH - 12) * LAST_FRAME));
  };
  for (int piece = 0; piece * PIECE < LENGTH; ++piece) {
    const float from = piece * PIECE, to = from + PIECE;
    const std::string number = std::to_string(piece);
    const int near = frameAt(from - FULL_AHEAD), passed = frameAt(to + FULL_BEHIND);
    Mesh full = Canyon(from, to, 8, 10), coarse = Canyon(from, to, 4, 3);
    full.Append(Railway(from, to, true), 1);
    coarse.Append(Railway(from, to, false), 1);
    LwsObject fullPiece, coarsePiece;
    fullPiece.file = AddObject(files, "wagon/ride" + number, full, {rock, iron, sleeper});
    fullPiece.motion = PresentOver(near, passed, LAST_FRAME);
    coarsePiece.file = AddObject(files, "wagon/far" + number, coarse, {rock, iron, sleeper});
    coarsePiece.motion = PresentOver(0, near, LAST_FRAME);
    scene.Add(fullPiece);
    scene.Add(coarsePiece);
  }
  LwsObject arches;
  arches.file = AddObject(files, "wagon/arches", Arches(), {timber});
  scene.Add(arches);

  LwsObject wagon;
  // Narrower than the wheel track, so the wheels stand clear of the body and sort in front of it.
  Mesh body = MakePanelledBox({-0.65f, 0.35f, -1.2f}, {0.65f, 1.2f, 1.2f}, 6);
  wagon.file = AddObject(files, "wagon/wagon", body, {planks});
  wagon.motion = FlyAlong(WagonAt, 0, LAST_FRAME, RIDE_STEP, LOOK_AHEAD);
  const int wagonSlot = scene.Add(wagon);
  for (int axle = 0; axle < 2; ++axle) {
    LwsObject axleNull;
    axleNull.nullName = axle ? "RearAxle" : "FrontAxle";
    axleNull.parent = wagonSlot;
    axleNull.motion = Still({0, 0.3, axle ? -0.8 : 0.8});
    const int axleSlot = scene.Add(axleNull);
    for (float side : {-0.85f, 0.85f}) {
      LwsObject wheel;
      wheel.file = AddObject(files, "wagon/wheel", Wheel(), {tyre});
      wheel.parent = axleSlot;
      wheel.motion = Motion({{0, {side, 0, 0, 0, 0, 0}, 1}, {12, {side, 0, 0, 0, 360, 0}, 1}}, END_REPEAT);
      scene.Add(wheel);
    }
  }

  scene.ambientRed = 255, scene.ambientGreen = 220, scene.ambientBlue = 190;
  scene.ambientIntensity = OnTheBars(0.4, 0.6, 0, FAST_BAR, 10, LAST_FRAME);
  LwsLight sun;
  sun.name = "DesertSun";
  sun.red = 255, sun.green = 230, sun.blue = 180;
  sun.intensity = 1.1;
  sun.motion = Still({0, 40, 0, 60, 50, 0});
  scene.lights.push_back(sun);
  // Light thrown back off the sunlit rock, so the wall in the sun's shadow keeps its relief.
  LwsLight bounce;
  bounce.name = "RockGlow";
  bounce.red = 255, bounce.green = 150, bounce.blue = 100;
  bounce.intensity = 0.7;
  bounce.motion = Still({0, 10, 0, -100, 20, 0});
  scene.lights.push_back(bounce);
  LwsLight lamp;
  lamp.name = "WagonLamp";
  lamp.type = LIGHT_POINT;
  lamp.red = 255, lamp.green = 200, lamp.blue = 120;
  lamp.range = 10.0;
  lamp.intensity = OnTheBars(1.0, 0, 1.2, FAST_BAR, 5, LAST_FRAME);  // on every bar
  lamp.parent = wagonSlot;
  lamp.motion = Still({0, 1.6, 1.6});
  scene.lights.push_back(lamp);

  // The engine builds the view from the camera's own motion, whatever its parent: the seat is carried
  // along with the wagon here, key by key.
  scene.camera.parent = wagonSlot;
  scene.camera.motion = RideCamera();
  scene.camera.zoom = Track({{0, 1.4}, {200, 1.0}, {420, 2.0}, {640, 1.1}, {LAST_FRAME, 1.6}});
  AddScene(files, "d:/lumavo/8_wgon.lws", scene);
}

}  // namespace show
