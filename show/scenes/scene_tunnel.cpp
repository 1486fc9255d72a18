// Scene 1, "0_sceneTunnelAnim": a flight down a winding organic tunnel. The wall is one cylindrical
// map repeated along the tunnel and flowing past through its texture velocity, perspective-correct and
// Gouraud-lit by two coloured point lights that race ahead of the camera; chrome ribs reflect the
// default environment map; a white light with a lens flare waits at the far end. The tunnel is cut
// into chunks so the draw-order track can drop every chunk out of sight.

#include <cmath>

#include "show/mesh/shapes.h"
#include "show/scenes/paint.h"
#include "show/scenes/scene_kit.h"
#include "show/scenes/show_scenes.h"

namespace show {
namespace {

constexpr int kLastFrame = 620;  // 24.8 s at 25 frames per second: longer than the 24 s segment
constexpr float kLength = 170;   // tunnel length in LightWave units
constexpr float kRadius = 2.2f;
constexpr int kChunks = 24;
constexpr int kRingsPerChunk = 18;
constexpr int kSegments = 40;

Vec3 TunnelCentre(float z) {
  return {2.6f * std::sin(z * 2 * kPi / 44), 1.2f * std::sin(z * 2 * kPi / 29 + 1), z};
}

Image WallTexture() {
  // Three rows of bony plates around, two along, in copper and teal with dark seams.
  return Paint(256, 256, [](float u, float v) {
    const float pu = u * 6, pv = v * 4 + (static_cast<int>(u * 6) % 2) * 0.5f;
    const float fu = pu - std::floor(pu), fv = pv - std::floor(pv);
    const float seam = std::fmin(std::fmin(fu, 1 - fu), std::fmin(fv, 1 - fv));
    const float bevel = std::fmin(1.0f, seam * 8);
    const float grain = Fractal(u * 16, v * 16, 16, 4, 3);
    const Colour plate = Mix(Colour{120, 70, 40}, Colour{40, 120, 120}, Fractal(u * 4, v * 4, 4, 3, 7));
    return Mix(Colour{20, 10, 10}, plate * (0.6f + 0.6f * grain), bevel);
  });
}

Mesh TunnelChunk(int chunk) {
  std::vector<Vec3> path;
  for (int r = 0; r <= kRingsPerChunk; ++r) {
    path.push_back(TunnelCentre((chunk * kRingsPerChunk + r) * kLength / (kChunks * kRingsPerChunk)));
  }
  return MakeTube(
      path, kSegments,
      [chunk](int ring, float angle) {
        const float z = static_cast<float>(chunk * kRingsPerChunk + ring);
        return kRadius + 0.18f * std::sin(angle * 6 + z * 0.3f) + 0.1f * std::sin(z * 0.9f);
      },
      true);
}

Mesh Ribs() {
  Mesh ribs;
  for (float z = 6; z < kLength - 2; z += 7) {
    std::vector<Vec3> hoop;
    const Vec3 centre = TunnelCentre(z);
    for (int a = 0; a <= 24; ++a) {
      const float angle = 2 * kPi * a / 24;
      hoop.push_back(centre + Vec3{std::cos(angle), std::sin(angle), 0} * (kRadius - 0.2f));
    }
    ribs.Append(MakeTube(
        hoop, 6, [](int, float) { return 0.12f; }, false));
  }
  return ribs;
}

}  // namespace

void BuildTunnelScene(ShowFiles& files) {
  const std::string wallImage = AddImage(files, "tunnel_wall.jpg", WallTexture());
  // Each chunk maps the wall about its own stretch of the winding axis, so the map wraps cleanly
  // round the tube however far the tunnel has swung from the z axis.
  const auto wallSurface = [&](int chunk) {
    LwoSurface wall = SmoothSurface("TunnelWall" + std::to_string(chunk), 255, 255, 255);
    wall.smoothAngle = kPi / 2;
    const Vec3 centre = TunnelCentre((chunk + 0.5f) * kLength / kChunks);
    LwoTexture map = ColourMap("Cylindrical Image Map", wallImage, TEXTURE_AXIS_Z | TEXTURE_PERSPECTIVE,
                               {1, 1, 12}, {centre.x, centre.y, 0});
    map.velocity = {0.0015f, 0.012f, 0};
    wall.textures.push_back(map);
    return wall;
  };

  LwoSurface rib = SmoothSurface("TunnelRib", 200, 200, 220);
  rib.reflectionImage = "d:\\devellop\\vrn_pics\\defaultevmap.jpg";
  rib.specular = 0.6f;

  LwsScene scene;
  scene.lastFrame = kLastFrame;
  for (int chunk = 0; chunk < kChunks; ++chunk) {
    LwsObject object;
    object.file =
        AddObject(files, "tunnel/chunk" + std::to_string(chunk), TunnelChunk(chunk), {wallSurface(chunk)});
    scene.Add(object);
  }
  LwsObject ribs;
  ribs.file = AddObject(files, "tunnel/ribs", Ribs(), {rib});
  scene.Add(ribs);

  scene.ambientIntensity = 0.12;
  const auto along = [](float t) { return TunnelCentre(2 + t * (kLength - 12)); };
  const auto lightPath = [](float offset, float swing) {
    return [offset, swing](float t) {
      const float z = 2 + offset + t * (kLength - 12);
      return TunnelCentre(z) + Vec3{swing * std::sin(z * 0.7f), swing * std::cos(z * 0.5f), 0};
    };
  };
  LwsLight amber;
  amber.name = "Amber";
  amber.type = LIGHT_POINT;
  amber.red = 255, amber.green = 150, amber.blue = 60;
  amber.intensity = 1.4;
  amber.range = 14.0;
  amber.motion = FlyAlong(lightPath(7, 1.0f), 0, kLastFrame, 20, 0.01f);
  amber.lensFlare = true;
  amber.flareIntensity = 0.35;
  scene.lights.push_back(amber);

  LwsLight cyan;
  cyan.name = "Cyan";
  cyan.type = LIGHT_POINT;
  cyan.red = 60, cyan.green = 180, cyan.blue = 255;
  cyan.intensity = 1.2;
  cyan.range = 12.0;
  cyan.motion = FlyAlong(lightPath(4, -1.2f), 0, kLastFrame, 20, 0.01f);
  scene.lights.push_back(cyan);

  LwsLight exit;
  exit.name = "TunnelEnd";
  exit.type = LIGHT_POINT;
  exit.intensity = Track({{0, 0.4}, {kLastFrame - 60, 0.8}, {kLastFrame, 2.0}});
  exit.range = 30.0;
  const Vec3 end = TunnelCentre(kLength - 3);
  exit.motion = Still({end.x, end.y, end.z});
  exit.lensFlare = true;
  exit.flareIntensity = Track({{0, 0.6}, {kLastFrame - 40, 1.2}, {kLastFrame, 3.0}});
  scene.lights.push_back(exit);

  scene.camera.motion = FlyAlong(along, 0, kLastFrame, 10, 0.02f);
  for (size_t k = 0; k < scene.camera.motion.keys.size(); ++k) {
    scene.camera.motion.keys[k].values[5] = 12 * std::sin(k * 0.35);  // a slow roll
  }
  scene.camera.zoom = 1.6;
  AddScene(files, "d:/lumavo/0_sceneTunnelAnim.lws", scene);
}

}  // namespace show
