// Scene 10, "8_wgon": a mine-cart ride through a canyon and under timber arches. The camera sits in
// the wagon (parented to it) and its zoom breathes through an envelope; the four wheels hang on axle
// nulls under the wagon and spin on repeating rotations.

#include <cmath>

#include "show/mesh/shapes.h"
#include "show/scenes/paint.h"
#include "show/scenes/scene_kit.h"
#include "show/scenes/show_scenes.h"

namespace show {
namespace {

constexpr int kLastFrame = 840;  // 33.6 s for the 33 s segment
constexpr float kLength = 300;

Vec3 RailCentre(float z) {
  return {8 * std::sin(z * 0.02f) + 3 * std::sin(z * 0.07f), 1.5f * std::sin(z * 0.03f), z};
}

Mesh Railway() {
  Mesh railway;
  for (float side : {-0.6f, 0.6f}) {
    std::vector<Vec3> rail;
    for (float z = 0; z <= kLength; z += 2) rail.push_back(RailCentre(z) + Vec3{side, 0.1f, 0});
    railway.Append(MakeTube(
        rail, 4, [](int, float) { return 0.06f; }, false));
  }
  for (float z = 0; z <= kLength; z += 1.2f) {
    Mesh sleeper = MakeBox({-0.9f, -0.1f, -0.15f}, {0.9f, 0.02f, 0.15f});
    sleeper.Translate(RailCentre(z));
    sleeper.SetSurface(1);
    railway.Append(sleeper);
  }
  return railway;
}

Mesh Canyon() {
  Mesh canyon;
  for (float side : {-1.0f, 1.0f}) {
    // Negative heights push the rock away from the rails once the grid stands on its side.
    Mesh wall = MakeGrid(8, 150, 10, kLength, [side](float x, float z) {
      return -4 * Fractal(x * 0.2f + side * 9, z * 0.05f + 40, 256, 4, 61);
    });
    wall.RotateZ(side * kPi / 2);
    wall.Translate({side * 6, 4, kLength / 2});
    for (Vec3& p : wall.points) p.x += RailCentre(p.z).x;
    canyon.Append(wall);
  }
  return canyon;
}

Mesh Arches() {
  Mesh arches;
  for (float z = 20; z < kLength; z += 24) {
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

Mesh Wheel() {
  Mesh wheel = MakeLathe({{0, -0.06f}, {0.3f, -0.06f}, {0.3f, 0.06f}, {0, 0.06f}}, 12);
  wheel.RotateZ(kPi / 2);  // axle along x
  Mesh spoke = MakeBox({-0.07f, -0.28f, -0.03f}, {0.07f, 0.28f, 0.03f});
  spoke.SetSurface(1);
  wheel.Append(spoke);
  return wheel;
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
  const LwoSurface tyre = SmoothSurface("WheelIron", 70, 70, 80);
  const LwoSurface spoke = FlatSurface("WheelSpoke", 200, 50, 40);

  LwsScene scene;
  scene.lastFrame = kLastFrame;
  scene.backdropRed = 240, scene.backdropGreen = 170, scene.backdropBlue = 110;
  LwsObject railway;
  railway.file = AddObject(files, "wagon/railway", Railway(), {iron, sleeper});
  scene.Add(railway);
  LwsObject canyon;
  canyon.file = AddObject(files, "wagon/canyon", Canyon(), {rock});
  scene.Add(canyon);
  LwsObject arches;
  arches.file = AddObject(files, "wagon/arches", Arches(), {timber});
  scene.Add(arches);

  LwsObject wagon;
  Mesh body = MakeBox({-0.8f, 0.35f, -1.2f}, {0.8f, 1.2f, 1.2f});
  wagon.file = AddObject(files, "wagon/wagon", body, {planks});
  wagon.motion = FlyAlong(
      [](float t) {
        return RailCentre(4 + t * (kLength - 12)) + Vec3{0, 0.15f, 0};
      },
      0, kLastFrame, 20, 0.01f);
  const int wagonSlot = scene.Add(wagon);
  for (int axle = 0; axle < 2; ++axle) {
    LwsObject axleNull;
    axleNull.nullName = axle ? "RearAxle" : "FrontAxle";
    axleNull.parent = wagonSlot;
    axleNull.motion = Still({0, 0.3, axle ? -0.8 : 0.8});
    const int axleSlot = scene.Add(axleNull);
    for (float side : {-0.85f, 0.85f}) {
      LwsObject wheel;
      wheel.file = AddObject(files, "wagon/wheel", Wheel(), {tyre, spoke});
      wheel.parent = axleSlot;
      wheel.motion = Motion({{0, {side, 0, 0, 0, 0, 0}, 1}, {24, {side, 0, 0, 0, 360, 0}, 1}}, END_REPEAT);
      scene.Add(wheel);
    }
  }

  scene.ambientRed = 255, scene.ambientGreen = 220, scene.ambientBlue = 190;
  scene.ambientIntensity = 0.4;
  LwsLight sun;
  sun.name = "DesertSun";
  sun.red = 255, sun.green = 230, sun.blue = 180;
  sun.intensity = 1.1;
  sun.motion = Still({0, 40, 0, 60, 50, 0});
  scene.lights.push_back(sun);
  LwsLight lamp;
  lamp.name = "WagonLamp";
  lamp.type = LIGHT_POINT;
  lamp.red = 255, lamp.green = 200, lamp.blue = 120;
  lamp.range = 10.0;
  lamp.parent = wagonSlot;
  lamp.motion = Still({0, 1.6, 1.6});
  scene.lights.push_back(lamp);

  scene.camera.parent = wagonSlot;
  scene.camera.motion = Motion({{0, {0, 1.9, -2.4, 0, 8, 0}},
                                {300, {0.3, 2.2, -2.6, 6, 6, 0}},
                                {600, {-0.3, 1.8, -2.2, -6, 9, 0}},
                                {kLastFrame, {0, 2.4, -3.2, 0, 10, 0}}});
  scene.camera.zoom = Track({{0, 1.4}, {200, 1.0}, {420, 2.0}, {640, 1.1}, {kLastFrame, 1.6}});
  AddScene(files, "d:/lumavo/8_wgon.lws", scene);
}

}  // namespace show
