// Scene 7, "55_tothemanor": night walk up an avenue of trees to a haunted manor. The camera keeps its
// eye on a null that runs ahead along the path; fireflies twinkle as point sprites; the manor's walls
// carry a cubic brick map and its tower dome a spherical slate map; the ghostly conservatory dissolves
// into view part-way through (its dissolve envelope is offset in time).

#include <cmath>

#include "show/mesh/shapes.h"
#include "show/scenes/paint.h"
#include "show/scenes/scene_kit.h"
#include "show/scenes/show_scenes.h"

namespace show {
namespace {

constexpr int LAST_FRAME = 720;  // 28.8 s for the 28 s segment

Image Bricks() {
  return Paint(256, 256, [](float u, float v) {
    const float row = v * 16, shift = static_cast<int>(row) % 2 * 0.5f;
    const float col = u * 8 + shift;
    const float fx = col - std::floor(col), fy = row - std::floor(row);
    const bool mortar = fx < 0.06f || fy < 0.1f;
    const Colour brick =
        Mix(Colour{140, 60, 45}, Colour{90, 50, 50}, Hash(static_cast<int>(col), static_cast<int>(row), 2));
    return mortar ? Colour{120, 115, 105} : brick * (0.8f + 0.4f * Fractal(u * 32, v * 32, 32, 2, 3));
  });
}

Image Slates() {
  return Paint(256, 128, [](float u, float v) {
    const float row = v * 12, col = u * 24 + static_cast<int>(row) % 2 * 0.5f;
    const float fy = row - std::floor(row), fx = col - std::floor(col);
    const float shade = 0.6f + 0.4f * fy;
    return (fx < 0.05f ? Colour{20, 20, 30} : Colour{60, 70, 95}) * shade;
  });
}

Mesh Manor() {
  Mesh manor = MakeBox({-8, 0, 0}, {8, 7, 6});
  Mesh wing = MakeBox({-12, 0, 1}, {-8, 5, 5});
  manor.Append(wing);
  Mesh wing2 = MakeBox({8, 0, 1}, {12, 5, 5});
  manor.Append(wing2);
  Mesh tower = MakeBox({-2, 7, 1}, {2, 11, 5});
  manor.Append(tower);
  for (int w = 0; w < 6; ++w) {  // lit windows just proud of the front wall
    for (int f = 0; f < 2; ++f) {
      Mesh window = MakeBox({-7 + w * 2.6f, 1.2f + f * 3, -0.05f}, {-6 + w * 2.6f, 2.6f + f * 3, 0});
      window.SetSurface(1);
      manor.Append(window);
    }
  }
  Mesh roof = MakeExtrusion({{-8.5f, 7}, {0, 10}, {8.5f, 7}}, 6);
  roof.SetSurface(2);
  manor.Append(roof);
  return manor;
}

Mesh Dome() {
  Mesh dome = MakeSphere(2.4f, 16, 10);
  dome.Translate({0, 11, 3});
  return dome;
}

// The avenue ends a crown's width short of the house's front wall: a tree any nearer would stand in it.
Mesh Avenue() {
  Mesh avenue;
  for (int i = 0; i < 24; ++i) {
    const float side = i % 2 ? 1.0f : -1.0f, z = -40 + (i / 2) * 3.6f;
    Mesh trunk = MakeLathe({{0, 0}, {0.3f, 0}, {0.2f, 3.5f}, {0, 3.6f}}, 6);
    Mesh crown = MakeSphere(1.6f + Hash(i, 1, 8) * 0.6f, 8, 5);
    crown.Translate({0, 4.3f, 0});
    crown.SetSurface(1);
    trunk.Append(crown);
    trunk.Translate({side * (4.5f + Hash(i, 2, 8)), 0, z});
    avenue.Append(trunk);
  }
  return avenue;
}

Mesh Fireflies() {
  Mesh flies;
  for (int i = 0; i < 160; ++i) {
    flies.AddPoint({(Hash(i, 1, 13) - 0.5f) * 18, 0.4f + Hash(i, 2, 13) * 3.5f, -40 + Hash(i, 3, 13) * 40});
  }
  return flies;
}

// The lawn's relief in its own axes, and the lawn: 2 x 2 unit cells.
float LawnHeight(float x, float z) {
  return 0.6f * Fractal(x * 0.1f + 5, z * 0.1f + 5, 64, 2, 4) - 0.3f;
}
constexpr float LAWN_CELL = 2, LAWN_WIDTH = 60, LAWN_DEPTH = 80;

// The lawn's surface between its corners, as its quads are drawn near enough.
float LawnSurface(float x, float z) {
  const float i = std::floor((x + LAWN_WIDTH / 2) / LAWN_CELL),
              j = std::floor((z + LAWN_DEPTH / 2) / LAWN_CELL);
  const float x0 = i * LAWN_CELL - LAWN_WIDTH / 2, z0 = j * LAWN_CELL - LAWN_DEPTH / 2;
  const float fx = (x - x0) / LAWN_CELL, fz = (z - z0) / LAWN_CELL;
  const float near = LawnHeight(x0, z0) * (1 - fx) + LawnHeight(x0 + LAWN_CELL, z0) * fx;
  const float far =
      LawnHeight(x0, z0 + LAWN_CELL) * (1 - fx) + LawnHeight(x0 + LAWN_CELL, z0 + LAWN_CELL) * fx;
  return near * (1 - fz) + far * fz;
}

// A path of flagstones up to the manor's door, four to a lawn cell and each a little above it. The
// depth sort keys a polygon by its farthest corner: a stone inside one cell never reaches further
// than the cell does, so it is always drawn after the grass under it and before the cells nearer by.
Mesh FlagstonePath(float from, float to) {
  Mesh path;
  constexpr float GAP = 0.06f, LIFT = 0.08f;
  for (float z = from; z < to; z += LAWN_CELL / 2) {
    for (float x : {-LAWN_CELL / 2, 0.0f}) {
      const Vec3 corners[] = {{x + GAP, 0, z + GAP},
                              {x + LAWN_CELL / 2 - GAP, 0, z + GAP},
                              {x + LAWN_CELL / 2 - GAP, 0, z + LAWN_CELL / 2 - GAP},
                              {x + GAP, 0, z + LAWN_CELL / 2 - GAP}};
      std::vector<uint16_t> stone;
      for (Vec3 c : corners) stone.push_back(path.AddPoint({c.x, LawnSurface(c.x, c.z) + LIFT, c.z}));
      AddFacing(path, stone, {0, 1, 0});
    }
  }
  return path;
}

Vec3 PathPoint(float t) {
  return {1.2f * std::sin(t * 5), 0, -44 + t * 40};
}

// The walk up the path, the eye rising a little toward the house. It weaves from one side of the path
// to the other every two bars, so that the avenue's trees slide past each other and the house shows
// between them from one side and then the other, the eye always on the null ahead.
Envelope Walk() {
  std::vector<PoseKey> keys;
  for (int frame = 0; frame <= LAST_FRAME; frame += static_cast<int>(SLOW_BAR)) {
    const float s = static_cast<float>(frame) / LAST_FRAME;
    const Vec3 ground = PathPoint(0.95f * s);
    const float weave = 1.6f * std::sin(2 * PI * frame / (4 * SLOW_BAR));
    keys.push_back({frame, {ground.x + weave, ground.y + 1.6f + 0.6f * s * s, ground.z}});
  }
  return Motion(keys);
}

}  // namespace

void BuildManorScene(ShowFiles& files) {
  LwoSurface walls = SmoothSurface("ManorBrick", 255, 255, 255);
  walls.smoothAngle = 0.2f;
  walls.textures.push_back(
      ColourMap("Cubic Image Map", AddImage(files, "manor_bricks.jpg", Bricks()), TEXTURE_AXIS_X, {3, 2, 3}));
  const LwoSurface window = FlatSurface("ManorWindow[NOLIGHT]", 255, 210, 100);
  const LwoSurface roof = FlatSurface("ManorRoof", 50, 50, 70);
  LwoSurface dome = SmoothSurface("TowerDome", 255, 255, 255);
  dome.textures.push_back(ColourMap("Spherical Image Map", AddImage(files, "manor_slates.jpg", Slates()),
                                    TEXTURE_AXIS_Y, {1, 1, 1}, {0, 11, 3}));
  const LwoSurface bark = FlatSurface("AvenueBark", 60, 45, 35);
  const LwoSurface leaves = FlatSurface("AvenueLeaves", 45, 100, 60);
  const LwoSurface grass = SmoothSurface("NightGrass", 70, 115, 80);
  const LwoSurface gravel = FlatSurface("Gravel", 140, 130, 120);
  // Dim, so that what it adds to leaves the trees and the house behind it in sight.
  LwoSurface ghost = SmoothSurface("GhostGlass", 50, 90, 130);
  ghost.luminosity = 0.2f;
  ghost.flags |= SURFACE_ADDITIVE;
  ghost.specular = 0.8f;

  LwsScene scene;
  scene.lastFrame = LAST_FRAME;
  scene.backdropRed = 34, scene.backdropGreen = 44, scene.backdropBlue = 92;  // a moonlit night sky
  LwsObject lawn;
  Mesh ground = MakeGrid(LAWN_WIDTH / LAWN_CELL, LAWN_DEPTH / LAWN_CELL, LAWN_WIDTH, LAWN_DEPTH, LawnHeight);
  ground.Append(FlagstonePath(-40, 24), 1);
  lawn.file = AddObject(files, "manor/grounds", ground, {grass, gravel});
  lawn.motion = Still({0, 0, -20});
  scene.Add(lawn);
  LwsObject trees;
  trees.file = AddObject(files, "manor/avenue", Avenue(), {bark, leaves});
  scene.Add(trees);
  LwsObject manor;
  manor.file = AddObject(files, "manor/house", Manor(), {walls, window, roof});
  manor.motion = Still({0, 0, 4});
  const int manorSlot = scene.Add(manor);
  LwsObject domeObject;
  domeObject.file = AddObject(files, "manor/dome", Dome(), {dome});
  domeObject.parent = manorSlot;
  scene.Add(domeObject);
  LwsObject conservatory;
  conservatory.file = AddObject(files, "manor/conservatory", MakeSphere(3, 16, 8), {ghost});
  conservatory.motion = Still({13, 0, 0, 0, 0, 0, 1, 0.8, 1});
  Envelope fade = Track({{0, 1}, {200, 0}});
  fade.frameOffset = 200;  // the offset keeps only its low 8 bits
  conservatory.dissolve = Animated(fade);
  scene.Add(conservatory);

  LwsObject flies;
  flies.file = AddObject(files, "manor/fireflies", Fireflies(), {});
  // Big enough to show as glowing sprites of the flare image, not as specks, and twinkling on the beat.
  flies.polygonSize = Track({{0, 0.3}, {12, 0.55}, {25, 0.3}}, END_REPEAT);
  flies.motion = Motion({{0, {0, 0, 0}}, {360, {0.8, 0.5, 2}}, {LAST_FRAME, {0, 0, 4}}});
  scene.Add(flies);

  LwsObject lookAt;
  lookAt.nullName = "CameraTarget";
  lookAt.motion = Motion({{0, {0, 1.5, -30}}, {400, {0.6, 2.5, -8}}, {LAST_FRAME, {0, 6, 4}}});
  const int targetSlot = scene.Add(lookAt);

  scene.ambientRed = 120, scene.ambientGreen = 140, scene.ambientBlue = 220;
  scene.ambientIntensity = OnTheBars(0.5, 0.6, 0, SLOW_BAR, 12, LAST_FRAME);
  LwsLight moon;
  moon.name = "Moon";
  moon.red = 170, moon.green = 190, moon.blue = 255;
  moon.intensity = 1.3;
  moon.motion = Still({0, 20, 20, 200, 35, 0});
  scene.lights.push_back(moon);
  LwsLight hall;
  hall.name = "HallLight";
  hall.type = LIGHT_POINT;
  hall.red = 255, hall.green = 190, hall.blue = 90;
  hall.intensity = OnTheBars(1.2, 0, 1.2, SLOW_BAR, 10, LAST_FRAME);  // the hall light swells on the bars
  hall.range = 16.0;
  hall.motion = Still({0, 3, 2});
  scene.lights.push_back(hall);

  scene.camera.motion = Walk();
  scene.camera.target = targetSlot;
  // Closing in on the house over the last bars, as the walk reaches its door.
  scene.camera.zoom =
      Track({{0, 1.7}, {LAST_FRAME - 3 * static_cast<int>(SLOW_BAR), 1.7}, {LAST_FRAME, 2.4}});
  AddScene(files, "d:/lumavo/55_tothemanor.lws", scene);
}

}  // namespace show
