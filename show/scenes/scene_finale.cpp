// Scene 11, "9_quilmorFINAL": the credits. Three lines of block letters hang in the dark while two
// lights with their own flare images circle them and a spark emitter rains fire between the lines;
// at the end the letters dissolve, the lights and flares die and the picture goes to black.

#include <cmath>
#include <string>

#include "show/mesh/pixel_font.h"
#include "show/mesh/shapes.h"
#include "show/scenes/paint.h"
#include "show/scenes/scene_kit.h"
#include "show/scenes/show_scenes.h"

namespace show {
namespace {

constexpr int kLastFrame = 260;  // 10.4 s for the 10 s segment
constexpr int kFadeStart = 190, kBlack = 245;

Image FlareImage(Colour tint) {
  return Paint(128, 128, [tint](float u, float v) {
    const float dx = u - 0.5f, dy = v - 0.5f;
    const float r = std::sqrt(dx * dx + dy * dy) * 2;
    const float ring = std::exp(-std::pow((r - 0.55f) * 10, 2.0f));
    const float streak = std::exp(-std::fabs(dy) * 60) * std::fmax(0.0f, 1 - std::fabs(dx) * 2);
    return (tint * (std::exp(-r * 4) + 0.5f * ring) + Colour{255, 255, 255} * streak) *
           std::fmax(0.0f, 1 - r);
  });
}

}  // namespace

void BuildFinaleScene(ShowFiles& files) {
  LwoSurface face = SmoothSurface("CreditFace", 230, 230, 255);
  face.reflectionImage = "d:\\devellop\\vrn_pics\\defaultevmap.jpg";
  const LwoSurface side = SmoothSurface("CreditSide", 80, 60, 160);
  LwoSurface title = face;
  title.name = "CreditTitle[FOREMOST]";
  const std::string lines[] = {"LUMAVO", "MADE WITH VRN", "THANKS FOR WATCHING"};

  LwsScene scene;
  scene.lastFrame = kLastFrame;
  const Envelope dissolve = Track({{0, 0}, {kFadeStart, 0}, {kBlack, 1}});
  for (int i = 0; i < 3; ++i) {
    LwsObject line;
    const float pixel = i == 0 ? 0.14f : 0.07f;
    line.file = AddObject(files, "finale/credits" + std::to_string(i), MakeText(lines[i], pixel, 0.12f, 0, 1),
                          {i == 0 ? title : face, side});
    const double y = 1.0 - i * 1.0;
    line.motion = Motion({{0, {0, y - 0.4, 2.0 + i, 0, 25, 0}},
                          {60 + i * 20, {0, y, 0, 0, 0, 0}},
                          {kLastFrame, {0, y + 0.2, 0, 0, -5, 0}}});
    line.dissolve = Animated(dissolve);
    scene.Add(line);
  }
  LwsObject fountain;
  fountain.file = AddObject(files, "finale/embers[SPARK_]", MakeSphere(0.1f, 6, 4), {face});
  fountain.motion = Motion(
      {{0, {-3, 2.2, -0.5, 0, 0, 0, 0.8, 0.7, 0.8}}, {kLastFrame, {3, 2.2, -0.5, 0, 0, 0, 0.8, 0.7, 0.8}}},
      END_RESET);
  fountain.dissolve = Animated(dissolve);
  scene.Add(fountain);

  scene.ambientIntensity = Track({{0, 0.25}, {kFadeStart, 0.25}, {kBlack, 0}});
  const Colour tints[] = {{80, 140, 255}, {255, 120, 60}};
  for (int i = 0; i < 2; ++i) {
    LwsLight light;
    const std::string image =
        AddImage(files, i ? "finale_flare_red.jpg" : "finale_flare_blue.jpg", FlareImage(tints[i]));
    light.name = std::string(i ? "Ember" : "Ice") + " [flare=" + image + "]";
    light.type = LIGHT_POINT;
    light.red = static_cast<uint8_t>(tints[i].r), light.green = static_cast<uint8_t>(tints[i].g),
    light.blue = static_cast<uint8_t>(tints[i].b);
    light.intensity = Track({{0, 1.4}, {kFadeStart, 1.4}, {kBlack, 0}});
    light.range = 12.0;
    const double phase = i * 180;
    std::vector<PoseKey> orbit;
    for (int k = 0; k <= 8; ++k) {
      const double a = (phase + k * 90) * kPi / 180;
      orbit.push_back(
          {k * kLastFrame / 8, {4 * std::sin(a), 0.3 * std::cos(a * 2), -1.5 + 2.5 * std::cos(a)}});
    }
    light.motion = Motion(orbit);
    light.lensFlare = true;
    light.flareIntensity = Track({{0, 0.6}, {kFadeStart, 0.8}, {kBlack, 0}});
    scene.lights.push_back(light);
  }
  scene.camera.motion = Motion({{0, {0, 0.2, -7, 0, 0, 0}}, {kLastFrame, {0, 0.1, -6, 0, 0, 0}}});
  scene.camera.zoom = 2.0;
  AddScene(files, "d:/lumavo/9_quilmorFINAL.lws", scene);
}

}  // namespace show
