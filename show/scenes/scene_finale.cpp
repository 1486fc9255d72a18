// Scene 11, "9_quilmorFINAL": the credits. The show's name, its makers and the engine in block letters
// before a painted card, inside the frame's title-safe area, while two lights with their own flare
// images circle them and a spark emitter rains fire above the lines; at the end letters and card
// dissolve, the lights and flares die and the picture goes to black.

#include <cmath>
#include <string>

#include "show/mesh/pixel_font.h"
#include "show/mesh/shapes.h"
#include "show/scenes/paint.h"
#include "show/scenes/scene_kit.h"
#include "show/scenes/show_scenes.h"

namespace show {
namespace {

constexpr int LAST_FRAME = 260;  // 10.4 s for the 10 s segment
constexpr int FADE_START = 190, BLACK = 245;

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

// The card behind the lines: a deep violet glow, lighter toward its middle.
Image CardImage() {
  return Paint(256, 192, [](float u, float v) {
    const float dx = u - 0.5f, dy = (v - 0.5f) * 0.75f;
    const float r = std::sqrt(dx * dx + dy * dy) * 2;
    return Mix(Colour{120, 80, 170}, Colour{30, 20, 70}, std::fmin(1.0f, r)) *
           (0.85f + 0.3f * Fractal(u * 6, v * 4, 32, 3, 17));
  });
}

struct CreditLine {
  const char* text;
  float pixel;  // letter pixel size
  float y;      // height of its middle
};

// The widest line, 18 letters, spans 7 units of the 9.4 the camera sees at the lines' distance, and
// the column from the title's top to the last line's foot 4 of 7: all inside the middle 90 %.
constexpr CreditLine LINES[] = {
    {"LUMAVO", 0.17f, 1.5f},
    {"BRAXEN AND QUILMOR", 0.065f, 0.2f},
    {"FROM OLDUR", 0.07f, -0.6f},
    {"MADE WITH VRN", 0.07f, -1.6f},
};

// The lights circle the lines in the frame's margins, a little in front of them, so that their flares
// never cross a letter: a flare's streak over the title's M once made it read as an N. The keys are
// the corners and the middles of the sides of a box round the lines (in the lines' plane, from the
// camera's height), brought forward to LIGHT_Z along the lines of sight.
constexpr int MARGIN_KEYS = 8;
constexpr float LIGHT_Z = -1.5f, CAMERA_Z = -7, CAMERA_Y = 0.1f;
constexpr float MARGIN_X = 4.2f, MARGIN_TOP = 2.9f, MARGIN_BOTTOM = -2.8f;

Vec3 MarginKey(int k) {
  constexpr float MIDDLE = (MARGIN_TOP + MARGIN_BOTTOM) / 2;
  constexpr float BOX[MARGIN_KEYS][2] = {
      {0, MARGIN_TOP},    {MARGIN_X, MARGIN_TOP},     {MARGIN_X, MIDDLE},  {MARGIN_X, MARGIN_BOTTOM},
      {0, MARGIN_BOTTOM}, {-MARGIN_X, MARGIN_BOTTOM}, {-MARGIN_X, MIDDLE}, {-MARGIN_X, MARGIN_TOP}};
  const float* at = BOX[k % MARGIN_KEYS];
  const float forward = (LIGHT_Z - CAMERA_Z) / -CAMERA_Z;
  return {at[0] * forward, CAMERA_Y + (at[1] - CAMERA_Y) * forward, LIGHT_Z};
}

}  // namespace

void BuildFinaleScene(ShowFiles& files) {
  LwoSurface face = SmoothSurface("CreditFace", 230, 230, 255);
  face.reflectionImage = "d:\\devellop\\vrn_pics\\defaultevmap.jpg";
  const LwoSurface side = SmoothSurface("CreditSide", 80, 60, 160);
  LwoSurface title = face;
  title.name = "CreditTitle[FOREMOST]";

  LwsScene scene;
  scene.lastFrame = LAST_FRAME;
  const Envelope dissolve = Track({{0, 0}, {FADE_START, 0}, {BLACK, 1}});
  LwoSurface cardSurface = SmoothSurface("CreditCard", 255, 255, 255);
  cardSurface.luminosity = 1;
  cardSurface.diffuse = 0;
  cardSurface.textures.push_back(ColourMap(
      "Planar Image Map", AddImage(files, "finale_card.jpg", CardImage()), TEXTURE_AXIS_Z, {16, 12, 1}));
  LwsObject card;
  card.file = AddObject(files, "finale/card", MakeQuad(16, 12), {cardSurface});
  card.motion = Still({0, 0, 2.5});
  card.dissolve = Animated(dissolve);
  scene.Add(card);
  for (size_t i = 0; i < std::size(LINES); ++i) {
    const CreditLine& credit = LINES[i];
    LwsObject line;
    line.file = AddObject(files, "finale/credits" + std::to_string(i),
                          MakeText(credit.text, credit.pixel, 0.08f, 0, 1), {i == 0 ? title : face, side});
    // Each line swings up into its place in turn and then drifts a hair, always within the safe area.
    line.motion = Motion({{0, {0, credit.y - 0.4, 1.5, 0, 25, 0}},
                          {40 + static_cast<int>(i) * 15, {0, credit.y, 0, 0, 0, 0}},
                          {LAST_FRAME, {0, credit.y + 0.05, 0, 0, -3, 0}}});
    line.dissolve = Animated(dissolve);
    scene.Add(line);
  }
  LwsObject fountain;
  fountain.file = AddObject(files, "finale/embers[SPARK_]", MakeSphere(0.1f, 6, 4), {face});
  fountain.motion = Motion(
      {{0, {-3, 2.9, -0.5, 0, 0, 0, 0.8, 0.7, 0.8}}, {LAST_FRAME, {3, 2.9, -0.5, 0, 0, 0, 0.8, 0.7, 0.8}}},
      END_RESET);
  fountain.dissolve = Animated(dissolve);
  scene.Add(fountain);

  scene.ambientIntensity = OnTheBars(
      [](int frame) {
        return frame <= FADE_START ? 0.25 : 0.25 * std::fmax(0.0, BLACK - frame) / (BLACK - FADE_START);
      },
      1.0, 0.25, LAST_FRAME, 10, LAST_FRAME);  // the crash, then the fade
  const Colour tints[] = {{80, 140, 255}, {255, 120, 60}};
  for (int i = 0; i < 2; ++i) {
    LwsLight light;
    const std::string image =
        AddImage(files, i ? "finale_flare_red.jpg" : "finale_flare_blue.jpg", FlareImage(tints[i]));
    light.name = std::string(i ? "Ember" : "Ice") + " [flare=" + image + "]";
    light.type = LIGHT_POINT;
    light.red = static_cast<uint8_t>(tints[i].r), light.green = static_cast<uint8_t>(tints[i].g),
    light.blue = static_cast<uint8_t>(tints[i].b);
    light.intensity = Track({{0, 1.4}, {FADE_START, 1.4}, {BLACK, 0}});
    light.range = 12.0;
    // Twice round the margin, the two lights on opposite sides of it.
    std::vector<PoseKey> orbit;
    for (int k = 0; k <= 2 * MARGIN_KEYS; ++k) {
      const Vec3 at = MarginKey(k + i * MARGIN_KEYS / 2);
      orbit.push_back({k * LAST_FRAME / (2 * MARGIN_KEYS), {at.x, at.y, at.z}});
    }
    light.motion = Motion(orbit);
    light.lensFlare = true;
    light.flareIntensity = Track({{0, 0.6}, {FADE_START, 0.8}, {BLACK, 0}});
    scene.lights.push_back(light);
  }
  scene.camera.motion =
      Motion({{0, {0, CAMERA_Y, CAMERA_Z, 0, 0, 0}}, {LAST_FRAME, {0, 0, CAMERA_Z + 0.2, 0, 0, 0}}});
  scene.camera.zoom = 2.0;
  AddScene(files, "d:/lumavo/9_quilmorFINAL.lws", scene);
}

}  // namespace show
