// Scene 10, "8_wgon": a mine-cart ride down a canyon, under timber arches and through a mine tunnel,
// cut on the music's four-bar phrases. A crane shot comes down to the rails ahead of the wagon; then the
// rider's seat and a view low over the rails from the wagon's nose; the four wheels, which hang on axle
// nulls and spin on repeating rotations, seen from beside the wagon; the wagon racing past a camera by
// the track into the tunnel's mouth; the dark tunnel from the seat, lit only by the wagon's lamp
// flaring on the bars; and last the wagon bursting out of the tunnel past a camera that rises to watch
// it go. The camera is parented to the wagon and its zoom changes with every shot. A warm glow thrown
// back off the sunlit rock lights the wall in the sun's shadow. Canyon and rails come in pieces, in
// full near the wagon and coarse far ahead, so that a frame fits the player's pools.

#include <cmath>

#include "show/mesh/shapes.h"
#include "show/scenes/paint.h"
#include "show/scenes/scene_kit.h"
#include "show/scenes/show_scenes.h"
#include "show/scenes/wagon_track.h"

namespace show {
namespace {

constexpr int LAST_FRAME = 840;  // 33.6 s for the 33 s segment

// The wagon's place on the rails over the ride, t in 0..1, and how often its motion is keyed.
constexpr float RIDE_START = 4;
Vec3 WagonAt(float t) {
  return RailCentre(RIDE_START + t * (RIDE_LENGTH - 12)) + Vec3{0, 0.15f, 0};
}
Vec3 WagonAtFrame(int frame) {
  return WagonAt(static_cast<float>(frame) / LAST_FRAME);
}
constexpr int RIDE_STEP = 10;
constexpr float LOOK_AHEAD = 0.01f;

// An eye and the point it looks at, in world axes.
struct View {
  Vec3 eye, target;
};

// A point given in the wagon's axes (x right, y up, z ahead), in world axes.
Vec3 OnWagon(int frame, Vec3 p) {
  const float t = static_cast<float>(frame) / LAST_FRAME;
  const Vec3 wagon = WagonAt(t);
  const double heading = Aim(wagon, WagonAt(t + LOOK_AHEAD)).first;
  const float c = std::cos(heading * PI / 180), s = std::sin(heading * PI / 180);
  return wagon + Vec3{p.x * c + p.z * s, p.y, p.z * c - p.x * s};
}

float Eased(float s) {
  return s * s * (3 - 2 * s);
}

// A seat in the wagon moving from one place to another over the shot (s in 0..1), looking at a point
// of the wagon's axes.
View Seat(int frame, float s, Vec3 from, Vec3 to, Vec3 lookAt) {
  return {OnWagon(frame, from + (to - from) * Eased(s)), OnWagon(frame, lookAt)};
}

// The shots, each from a bar that starts a phrase (or half a phrase) of the music to the next shot.
constexpr Vec3 AHEAD = {0, 1.2f, 12};
View Crane(int frame, float s) {
  // Ahead of the wagon, looking back at it, coming down from high over the rails to beside them.
  return Seat(frame, s, {1.5f, 5, 12}, {2.7f, 1.0f, 4.5f}, {0, 0.7f, 0});
}
View Rider(int frame, float s) {
  return Seat(frame, s, {0, 1.9f, -2.4f}, {0.3f, 2.2f, -2.6f}, AHEAD);
}
View Nose(int frame, float s) {
  return Seat(frame, s, {0.25f, 0.75f, 1.5f}, {-0.25f, 0.7f, 1.5f}, {0, 0.4f, 14});
}
View Wheels(int frame, float s) {
  return Seat(frame, s, {-1.45f, 0.65f, 2.4f}, {-1.5f, 0.5f, 1.6f}, {-0.6f, 0.35f, -0.2f});
}
View Trackside(int frame, float) {
  // Low by the track a little before the tunnel: the wagon rushes past and into the mouth.
  return {RailCentre(TUNNEL_FROM - 8) + Vec3{-3, 0.6f, 0}, WagonAtFrame(frame) + Vec3{0, 0.6f, 0}};
}
View InTheDark(int frame, float s) {
  return Seat(frame, s, {0, 1.9f, -2.4f}, {0, 1.7f, -2.0f}, AHEAD);
}
View Exit(int frame, float s) {
  // Beside the rails past the tunnel, rising as the wagon bursts out, passes and races away.
  const Vec3 low = RailCentre(TUNNEL_TO + 10) + Vec3{2.8f, 0.8f, 0};
  const Vec3 high = RailCentre(TUNNEL_TO + 14) + Vec3{1.8f, 6, 0};
  return {low + (high - low) * Eased(s), WagonAtFrame(frame) + Vec3{0, 0.6f, 0}};
}

struct Shot {
  int from;  // frame of its first bar
  View (*view)(int frame, float s);
  double zoomFrom, zoomTo;
};
int BarStart(int bar) {
  return static_cast<int>(std::lround(bar * FAST_BAR));
}
const Shot SHOTS[] = {{0, Crane, 1.6, 1.2},
                      {BarStart(4), Rider, 1.0, 1.5},
                      {BarStart(6), Nose, 0.9, 0.9},
                      {BarStart(8), Wheels, 1.2, 1.5},
                      {BarStart(10), Trackside, 1.4, 1.4},
                      {BarStart(12), InTheDark, 1.0, 1.3},
                      {BarStart(16), Exit, 1.5, 2.2}};
constexpr int SHOT_COUNT = sizeof SHOTS / sizeof SHOTS[0];
int ShotEnd(int shot) {
  return shot + 1 < SHOT_COUNT ? SHOTS[shot + 1].from - 1 : LAST_FRAME;
}

// The frames a shot's camera is keyed at: every RIDE_STEP frames, and two frames from either end with
// a linear stretch to the end. A cut is a pair of keys one frame apart; the stretches keep the spline
// of a shot from bending toward the keys of the next.
std::vector<int> ShotKeyFrames(int shot) {
  const int from = SHOTS[shot].from, to = ShotEnd(shot);
  std::vector<int> frames = {from, from + 2};
  for (int f = (from / RIDE_STEP + 1) * RIDE_STEP; f < to - 2; f += RIDE_STEP)
    if (f > from + 2 + RIDE_STEP / 2 && f < to - 2 - RIDE_STEP / 2) frames.push_back(f);
  frames.insert(frames.end(), {to - 2, to});
  return frames;
}

Envelope ShotCamera() {
  std::vector<PoseKey> keys;
  double previousHeading = 0;
  for (int shot = 0; shot < SHOT_COUNT; ++shot) {
    const std::vector<int> frames = ShotKeyFrames(shot);
    const int from = frames.front(), to = frames.back();
    for (int frame : frames) {
      const View view = SHOTS[shot].view(frame, static_cast<float>(frame - from) / (to - from));
      auto [heading, pitch] = Aim(view.eye, view.target);
      while (heading - previousHeading > 180) heading -= 360;
      while (heading - previousHeading < -180) heading += 360;
      previousHeading = heading;
      const int linear = frame == from + 2 || frame == to;
      keys.push_back({frame, {view.eye.x, view.eye.y, view.eye.z, heading, pitch, 0}, linear});
    }
  }
  return Motion(keys);
}

Envelope ShotZoom() {
  std::vector<ValueKey> keys;
  for (int shot = 0; shot < SHOT_COUNT; ++shot)
    keys.insert(keys.end(),
                {{SHOTS[shot].from, SHOTS[shot].zoomFrom}, {ShotEnd(shot), SHOTS[shot].zoomTo, 1}});
  return Track(keys);
}

// Daylight and the glow off the rock are gone while the camera is in the tunnel.
const int DARK_FROM = SHOTS[5].from, DARK_UNTIL = SHOTS[6].from;
bool Dark(int frame) {
  return frame >= DARK_FROM && frame < DARK_UNTIL;
}
Envelope Daylight(double level) {
  return Track(
      {{0, level}, {DARK_FROM - 1, level}, {DARK_FROM, 0}, {DARK_UNTIL - 1, 0}, {DARK_UNTIL, level}});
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
  const LwoSurface tunnelRock = FlatSurface("TunnelRock", 150, 100, 70);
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
    return static_cast<int>(std::lround((z - RIDE_START) / (RIDE_LENGTH - 12) * LAST_FRAME));
  };
  for (int piece = 0; piece * PIECE < RIDE_LENGTH; ++piece) {
    const float from = piece * PIECE, to = from + PIECE;
    const std::string number = std::to_string(piece);
    const int near = frameAt(from - FULL_AHEAD), passed = frameAt(to + FULL_BEHIND);
    // No walls where the tunnel's rock closes over the rails: a wall reaching behind a mouth's face
    // would be drawn over it, the face's far corners lying further off than the wall's.
    const float wallFrom = from < TUNNEL_TO && to > TUNNEL_TO ? TUNNEL_TO : from;
    const float wallTo = from < TUNNEL_FROM && to > TUNNEL_FROM ? TUNNEL_FROM : to;
    const bool walled = wallTo <= TUNNEL_FROM || wallFrom >= TUNNEL_TO;
    Mesh full, coarse;
    if (walled) full = Canyon(wallFrom, wallTo, 8, 10), coarse = Canyon(wallFrom, wallTo, 4, 3);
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
  LwsObject tunnel;
  tunnel.file = AddObject(files, "wagon/tunnel", Tunnel(), {tunnelRock});
  scene.Add(tunnel);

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
  scene.ambientIntensity =
      OnTheBars([](int frame) { return Dark(frame) ? 0.08 : 0.4; }, 0.6, 0, FAST_BAR, 10, LAST_FRAME);
  LwsLight sun;
  sun.name = "DesertSun";
  sun.red = 255, sun.green = 230, sun.blue = 180;
  sun.intensity = Daylight(1.1);
  sun.motion = Still({0, 40, 0, 60, 50, 0});
  scene.lights.push_back(sun);
  // Light thrown back off the sunlit rock, so the wall in the sun's shadow keeps its relief.
  LwsLight bounce;
  bounce.name = "RockGlow";
  bounce.red = 255, bounce.green = 150, bounce.blue = 100;
  bounce.intensity = Daylight(0.7);
  bounce.motion = Still({0, 10, 0, -100, 20, 0});
  scene.lights.push_back(bounce);
  LwsLight lamp;
  lamp.name = "WagonLamp";
  lamp.type = LIGHT_POINT;
  lamp.red = 255, lamp.green = 200, lamp.blue = 120;
  lamp.range = 10.0;
  // Flaring on every bar; in the tunnel it is all the light there is.
  lamp.intensity =
      OnTheBars([](int frame) { return Dark(frame) ? 1.5 : 1.0; }, 0, 1.5, FAST_BAR, 8, LAST_FRAME);
  lamp.parent = wagonSlot;
  lamp.motion = Still({0, 1.6, 1.6});
  scene.lights.push_back(lamp);

  // The engine builds the view from the camera's own motion, whatever its parent: the seats are carried
  // along with the wagon here, key by key.
  scene.camera.parent = wagonSlot;
  scene.camera.motion = ShotCamera();
  scene.camera.zoom = ShotZoom();
  AddScene(files, "d:/lumavo/8_wgon.lws", scene);
}

}  // namespace show
