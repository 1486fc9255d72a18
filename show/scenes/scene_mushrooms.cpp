// Scene 5, "4_SceneChampi": a walk through a forest of giant mushrooms in violet fog that thins and
// thickens (animated fog distances). The mushroom surfaces ask for the depth buffer; glowing spores
// drift up as point sprites that the fog does not touch, and a spark emitter on the tallest cap
// showers sparks. The driver opens this segment with a letterbox.

#include <algorithm>
#include <cmath>
#include <vector>

#include "show/mesh/shapes.h"
#include "show/scenes/paint.h"
#include "show/scenes/scene_kit.h"
#include "show/scenes/show_scenes.h"

namespace show {
namespace {

constexpr int LAST_FRAME = 600;  // 24 s for the 23 s segment

// Where a mushroom stands on the moss, and its size.
struct Stand {
  float x, z, height, capRadius;
};

float StemFoot(float capRadius) {
  return capRadius * 0.22f * 1.3f;
}

constexpr int FLOOR_CELLS = 40;
constexpr float SKY_RADIUS = 100;
constexpr float FLOOR_WIDTH = 60, FLOOR_DEPTH = 70, FLOOR_Z = 25;
// The farthest a corner of a floor cell lies from any point of that cell.
const float CELL_REACH = std::hypot(FLOOR_WIDTH / FLOOR_CELLS, FLOOR_DEPTH / FLOOR_CELLS);

// The moss rolls a little above and below the stems' height (0) and lies level at it under every foot
// and a cell beyond, rising back over the next RISE units. A stem standing in a slope is cut off
// wherever each rasterizer's interpolated depth puts the moss, and at the foot of a near stem the two
// disagree by many pixels; a short, steep rise bends the cells it crosses so far out of plane that
// some are taken for back faces and leave holes. x and z are the floor's own coordinates.
float MossHeight(const std::vector<Stand>& stands, float x, float z) {
  constexpr float RISE = 4;
  float rise = 1;
  for (const Stand& s : stands) {
    const float flat = StemFoot(s.capRadius) + CELL_REACH;
    rise = std::fmin(rise, std::clamp((std::hypot(x - s.x, z + FLOOR_Z - s.z) - flat) / RISE, 0.0f, 1.0f));
  }
  return rise * rise * (3 - 2 * rise) * 0.8f * (Fractal(x * 0.1f + 20, z * 0.1f + 20, 64, 3, 12) - 0.5f);
}

Mesh Mushroom(float height, float capRadius) {
  const float stem = capRadius * 0.22f;
  Mesh stalk = MakeLathe(
      {{0, 0}, {StemFoot(capRadius), 0}, {stem, height * 0.5f}, {stem * 0.9f, height}, {0, height}}, 10);
  Mesh cap = MakeLathe({{0, height - 0.1f},
                        {capRadius * 0.9f, height - 0.05f},
                        {capRadius, height + capRadius * 0.12f},
                        {capRadius * 0.8f, height + capRadius * 0.4f},
                        {capRadius * 0.45f, height + capRadius * 0.58f},
                        {0, height + capRadius * 0.62f}},
                       16);
  cap.SetSurface(1);
  stalk.Append(cap);
  return stalk;
}

Image CapTexture() {
  return Paint(256, 256, [](float u, float v) {
    const float spots = Noise(u * 12, v * 12, 12, 41);
    const Colour base = Mix(Colour{200, 40, 60}, Colour{120, 20, 80}, Fractal(u * 4, v * 4, 4, 3, 42));
    return spots > 0.72f ? Colour{250, 240, 220} : base;
  });
}

Mesh Spores() {
  Mesh spores;
  for (int i = 0; i < 240; ++i) {
    spores.AddPoint({(Hash(i, 1, 3) - 0.5f) * 30, Hash(i, 2, 3) * 8, Hash(i, 3, 3) * 50 - 5});
  }
  return spores;
}

}  // namespace

void BuildMushroomScene(ShowFiles& files) {
  const LwoSurface ground = SmoothSurface("Moss[ZBUFFER]", 60, 90, 60);
  LwoSurface stalk = SmoothSurface("ChampiStalk[ZBUFFER]", 230, 220, 200);
  LwoSurface cap = SmoothSurface("ChampiCap[ZBUFFER]", 255, 255, 255);
  cap.textures.push_back(ColourMap("Spherical Image Map", AddImage(files, "champi_cap.jpg", CapTexture()),
                                   TEXTURE_AXIS_Y, {1, 1, 1}));
  cap.specular = 0.4f;

  LwsScene scene;
  scene.lastFrame = LAST_FRAME;
  // The backdrop is black, so that the bars of the letterbox that opens the segment read as bars and
  // not as mist under the moss; a dome far beyond the mist's farthest reach, wholly fogged, is the sky
  // in hardware, where fog colours only what is drawn (the software fog pass colours every pixel).
  LwsObject sky;
  sky.file =
      AddObject(files, "champi/sky",
                MakeLathe({{SKY_RADIUS, -5}, {SKY_RADIUS, 30}, {SKY_RADIUS * 0.6f, 60}, {0, 70}}, 12, true),
                {FlatSurface("MistSky[NOLIGHT]", 95, 65, 130)});
  sky.motion = Still({0, 0, FLOOR_Z});
  scene.Add(sky);
  // Both sides of the walk, one mushroom every metre and a bit, so that no view down it is empty;
  // stems stand clear of the camera's sway and caps that reach over the walk hang above its head.
  std::vector<Stand> stands;
  constexpr int MUSHROOMS = 44;
  for (int i = 0; i < MUSHROOMS; ++i) {
    const float side = i % 2 ? 1.0f : -1.0f;
    const float radius = 1 + Hash(i, 4, 21) * 2.5f;
    const float x = side * (3.4f + radius * 0.22f + Hash(i, 1, 21) * 11);
    const float z = -4 + (i + Hash(i, 2, 21)) * 55.0f / MUSHROOMS;
    float height = 1.5f + Hash(i, 3, 21) * 5;
    if (std::fabs(x) - radius < 1.8f) height = std::fmax(height, 3.8f);
    stands.push_back({x, z, height, radius});
  }
  stands.push_back({4, 48, 9, 5});  // the giant
  LwsObject floor;
  floor.file = AddObject(files, "champi/floor",
                         MakeGrid(FLOOR_CELLS, FLOOR_CELLS, FLOOR_WIDTH, FLOOR_DEPTH,
                                  [&](float x, float z) { return MossHeight(stands, x, z); }),
                         {ground});
  floor.motion = Still({0, 0, FLOOR_Z});
  scene.Add(floor);
  for (size_t i = 0; i + 1 < stands.size(); ++i) {
    const Stand& s = stands[i];
    const int k = static_cast<int>(i);
    LwsObject mushroom;
    mushroom.file = AddObject(files, "champi/mushroom" + std::to_string(k), Mushroom(s.height, s.capRadius),
                              {stalk, cap});
    mushroom.motion = Still({s.x, 0, s.z, Hash(k, 5, 21) * 360, 0, (Hash(k, 6, 21) - 0.5f) * 12});
    scene.Add(mushroom);
  }
  LwsObject giant;
  giant.file =
      AddObject(files, "champi/giant", Mushroom(stands.back().height, stands.back().capRadius), {stalk, cap});
  giant.motion = Still({stands.back().x, 0, stands.back().z});
  scene.Add(giant);

  LwsObject fountain;
  fountain.file = AddObject(files, "champi/fountain[SPARK_]", MakeSphere(0.2f, 6, 4), {cap});
  // On the giant cap's front rim, facing the walk: the scale spreads the sparks over a few units as
  // they fall past the stalk and makes them big enough to see through the mist.
  fountain.motion = Still({4, 8.5, 43.8, 0, 0, 0, 3.0, 3.0, 3.0});
  scene.Add(fountain);

  LwsObject spores;
  spores.file = AddObject(files, "champi/spores", Spores(), {});
  spores.unaffectedByFog = true;
  spores.polygonSize = Track({{0, 0.12}, {40, 0.2}, {80, 0.12}}, END_REPEAT);
  spores.motion = Motion({{0, {0, 0, 0}, 1}, {LAST_FRAME, {0, 4, 6}, 1}});
  scene.Add(spores);

  scene.ambientRed = 180, scene.ambientGreen = 150, scene.ambientBlue = 255;
  scene.ambientIntensity = OnTheBars(0.5, 0.6, 0, BAR, 10, LAST_FRAME);
  LwsLight glow;
  glow.name = "CapGlow";
  glow.type = LIGHT_POINT;
  glow.red = 255, glow.green = 120, glow.blue = 200;
  glow.intensity = OnTheBars(1.5, 1.5, 1.1, BAR, 8, LAST_FRAME);  // the giant cap glows up on the bars
  glow.range = 30.0;
  glow.motion = Still({4, 7, 44});
  scene.lights.push_back(glow);
  LwsLight lantern;
  lantern.name = "Lantern";
  lantern.type = LIGHT_POINT;
  lantern.red = 255, lantern.green = 220, lantern.blue = 150;
  lantern.range = 12.0;
  lantern.motion = Motion({{0, {0.5, 2.5, 2}}, {LAST_FRAME, {0.5, 2.5, 38}}});
  scene.lights.push_back(lantern);

  scene.fog = LwsFog{1,
                     95,
                     65,
                     130,
                     Track({{0, 2}, {250, 0.5}, {LAST_FRAME, 6}}),
                     Track({{0, 18}, {250, 12}, {450, 30}, {LAST_FRAME, 40}})};
  scene.camera.motion = FlyAlong(
      [](float t) {
        const float z = -6 + t * 40;
        return Vec3{0.8f * std::sin(t * 7), 1.9f + 0.15f * std::sin(t * 60), z};
      },
      0, LAST_FRAME, 25, 0.08f);
  for (EnvelopeKey& key : scene.camera.motion.keys) key.values[4] -= 4;  // look a little up at the caps
  scene.camera.zoom = 1.6;
  AddScene(files, "d:/lumavo/4_SceneChampi.lws", scene);
}

}  // namespace show
