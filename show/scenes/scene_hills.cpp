// Scene 4, "3_colline": a flight low over rolling hills under a blue sky. The hills wear one big planar
// image (fields, hedges and a path, with the hills' shading painted in) kept at full size; flat-shaded
// conifers dot them; a windmill turns its sails (parented to its tower) and a flock of clouds rides a
// parent null. The ambient light follows an intensity envelope, from a dimmer start to its brightest
// two thirds in and softer toward the end, while the sun climbs and swells on every bar.

#include <cmath>

#include "show/mesh/shapes.h"
#include "show/scenes/paint.h"
#include "show/scenes/scene_kit.h"
#include "show/scenes/show_scenes.h"

namespace show {
namespace {

constexpr int LAST_FRAME = 720;  // 28.8 s for the 28 s segment
constexpr float SIZE = 160;
constexpr int CELLS = 80;
constexpr Vec3 HUB = {0, 5.3f, -1.3f};

float Height(float x, float z) {
  // The land rises toward its borders, so that a view across it meets a ridge, never its edge.
  const float border = std::fmax(std::fabs(x), std::fabs(z)) / (SIZE / 2);
  const float ridge = border < 0.78f ? 0 : 14 * std::pow((border - 0.78f) / 0.22f, 2.0f);
  return 5.0f * Fractal(x / 40 + 10, z / 40 + 10, 1 << 12, 3, 17) +
         2.0f * std::sin(x * 0.05f) * std::cos(z * 0.04f) + ridge;
}

// The flight, t in 0..1: low over the path, swinging either side of it, never under 3 above the ground:
// lower, the field image's texels under the camera grow to several pixels each.
Vec3 FlightAt(float t) {
  const float z = -70 + t * 130;
  const float x = 6 * std::sin(z * 0.06f) + 10 * std::sin(t * 5);
  return {x, Height(x, z) + 4.5f + 1.5f * std::sin(t * 9), z};
}

Image HillsTexture() {
  constexpr float STEP = SIZE / 1024;
  return Paint(1024, 1024, [](float u, float v) {
    const float x = (u - 0.5f) * SIZE, z = (0.5f - v) * SIZE;
    const float h = Height(x, z);
    // Sun from the east-south-east: the slope toward it is lit.
    const float slope = (Height(x + STEP * 4, z) - Height(x - STEP * 4, z)) / (STEP * 8);
    const float light = std::clamp(0.75f - slope * 0.9f, 0.35f, 1.15f);
    const int fieldX = static_cast<int>(std::floor(x / 14)), fieldZ = static_cast<int>(std::floor(z / 11));
    const Colour fields[] = {{90, 150, 60}, {150, 170, 70}, {200, 180, 90}, {70, 120, 50}};
    Colour c = fields[static_cast<int>(Hash(fieldX, fieldZ, 4) * 4) % 4];
    const float fx = x / 14 - fieldX, fz = z / 11 - fieldZ;
    if (fx < 0.04f || fz < 0.05f) c = {40, 80, 30};  // hedges between fields
    const float pathX = 6 * std::sin(z * 0.06f);
    if (std::fabs(x - pathX) < 0.9f) c = {190, 160, 120};
    c = c * (0.85f + 0.3f * Fractal(u * 64, v * 64, 64, 3, 8));
    return Mix(c * light, Colour{210, 220, 240}, std::clamp((h - 6) * 0.15f, 0.0f, 0.5f));
  });
}

Mesh Conifers() {
  Mesh forest;
  for (int i = 0; i < 260; ++i) {
    const float x = (Hash(i, 1, 77) - 0.5f) * SIZE * 0.9f, z = (Hash(i, 2, 77) - 0.5f) * SIZE * 0.9f;
    if (std::fabs(x - 6 * std::sin(z * 0.06f)) < 3) continue;  // keep the path clear
    // and the flight's corridor: the camera flies lower than the tallest trees
    if (z > -75 && z < 65 && std::fabs(x - FlightAt((z + 70) / 130).x) < 7) continue;
    const float size = 0.8f + Hash(i, 3, 77);
    Mesh tree = MakeLathe(
        {{0, 0}, {0.15f, 0}, {0.15f, 0.5f}, {1.0f, 0.5f}, {0.45f, 1.6f}, {0.7f, 1.6f}, {0, 3.0f}}, 6);
    tree.Scale({size, size, size});
    tree.Translate({x, Height(x, z) - 0.1f, z});
    forest.Append(tree);
  }
  return forest;
}

Mesh WindmillTower() {
  Mesh tower = MakeLathe({{0, 0}, {1.4f, 0}, {1.0f, 5.0f}, {1.2f, 5.0f}, {0, 6.6f}}, 8);
  Mesh door = MakeBox({-0.4f, 0, -1.45f}, {0.4f, 1.2f, -1.2f});
  door.SetSurface(1);
  tower.Append(door);
  return tower;
}

Mesh Sails() {
  Mesh sails;
  for (int k = 0; k < 4; ++k) {
    Mesh sail = MakeBox({-0.35f, 0.3f, -0.05f}, {0.35f, 4.0f, 0.05f});
    sail.RotateZ(k * PI / 2);
    sails.Append(sail);
  }
  sails.Translate(HUB);  // modelled in place on the tower; the pivot turns them about the hub
  return sails;
}

Mesh Cloud(int seed) {
  Mesh cloud;
  for (int k = 0; k < 5; ++k) {
    Mesh puff = MakeSphere(2.0f + 1.5f * Hash(k, seed, 5), 8, 5);
    puff.Scale({1.3f, 0.6f, 1});
    puff.Translate({k * 2.2f - 4.4f, Hash(k, seed, 6) * 1.2f, Hash(k, seed, 7) * 2});
    cloud.Append(puff);
  }
  return cloud;
}

}  // namespace

void BuildHillsScene(ShowFiles& files) {
  LwoSurface hills;
  hills.name = "Hills[WM]";
  hills.red = hills.green = hills.blue = 255;
  hills.textures.push_back(ColourMap("Planar Image Map", AddImage(files, "hills_fields.jpg", HillsTexture()),
                                     TEXTURE_AXIS_Y, {SIZE, 1, SIZE}));
  hills.textures.back().wrapU = hills.textures.back().wrapV = LWO_WRAP_CLAMP;
  const LwoSurface pine = FlatSurface("Conifer", 40, 110, 50);
  const LwoSurface stone = FlatSurface("MillStone", 220, 210, 190);
  const LwoSurface wood = FlatSurface("MillWood", 120, 70, 40);
  const LwoSurface sailcloth = FlatSurface("Sailcloth", 240, 230, 210);
  LwoSurface cloudSurface = SmoothSurface("Cloud", 255, 255, 255);
  cloudSurface.luminosity = 0.5f;

  LwsScene scene;
  scene.lastFrame = LAST_FRAME;
  scene.backdropRed = 150, scene.backdropGreen = 190, scene.backdropBlue = 240;
  LwsObject ground;
  ground.file = AddObject(files, "hills/ground", MakeGrid(CELLS, CELLS, SIZE, SIZE, Height), {hills});
  scene.Add(ground);
  LwsObject forest;
  forest.file = AddObject(files, "hills/conifers", Conifers(), {pine});
  scene.Add(forest);

  const float millX = 22, millZ = 30;
  LwsObject tower;
  tower.file = AddObject(files, "hills/windmill", WindmillTower(), {stone, wood});
  tower.motion = Still({millX, Height(millX, millZ) - 0.2, millZ, 200, 0, 0});
  const int towerSlot = scene.Add(tower);
  LwsObject sails;
  sails.file = AddObject(files, "hills/sails", Sails(), {sailcloth});
  sails.parent = towerSlot;
  sails.pivot = HUB;
  sails.motion =
      Motion({{0, {HUB.x, HUB.y, HUB.z, 0, 0, 0}, 1}, {90, {HUB.x, HUB.y, HUB.z, 0, 0, 360}, 1}}, END_REPEAT);
  scene.Add(sails);

  LwsObject flock;
  flock.nullName = "CloudFlock";
  flock.motion = Motion({{0, {-40, 22, 20}, 1}, {LAST_FRAME, {30, 22, 40}, 1}});
  const int flockSlot = scene.Add(flock);
  for (int c = 0; c < 4; ++c) {
    LwsObject cloud;
    cloud.file = AddObject(files, "hills/cloud" + std::to_string(c), Cloud(c), {cloudSurface});
    cloud.parent = flockSlot;
    cloud.motion = Still({c * 22.0 - 30, c % 2 * 4.0, c * 15.0 - 20});
    scene.Add(cloud);
  }

  scene.ambientRed = 255, scene.ambientGreen = 230, scene.ambientBlue = 200;
  // Dimmer, brightest, softer, keyed straight, with the opening crash's flash on top.
  const auto dayAt = [](int frame) {
    const std::pair<int, double> keys[] = {{0, 0.15}, {200, 0.55}, {450, 0.7}, {LAST_FRAME, 0.25}};
    int k = 0;
    while (keys[k + 1].first < frame) ++k;
    const double s = static_cast<double>(frame - keys[k].first) / (keys[k + 1].first - keys[k].first);
    return keys[k].second + (keys[k + 1].second - keys[k].second) * s;
  };
  scene.ambientIntensity = OnTheBars(dayAt, 0.75, 0, LAST_FRAME, 10, LAST_FRAME);
  LwsLight sun;
  sun.name = "Sun";
  sun.red = 255, sun.green = 240, sun.blue = 210;
  // The sun swells on every bar, over its own climb and fall.
  sun.intensity = OnTheBars(
      [](int frame) {
        return frame < 300 ? 0.4 + 0.6 * frame / 300 : 1.0 - 0.4 * (frame - 300) / (LAST_FRAME - 300.0);
      },
      0, 0.35, BAR, 8, LAST_FRAME);
  sun.motion = Motion({{0, {0, 30, 0, 90, 15, 0}}, {LAST_FRAME, {0, 30, 0, 110, 40, 0}}});
  scene.lights.push_back(sun);

  scene.camera.motion = FlyAlong(FlightAt, 0, LAST_FRAME, 30, 0.05f);
  scene.camera.zoom = 1.5;
  AddScene(files, "d:/lumavo/3_colline.lws", scene);
}

}  // namespace show
