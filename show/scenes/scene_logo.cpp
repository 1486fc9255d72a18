// Scene 3, "2_LogoLUMAVO": the title. Six extruded block letters spin in one after another in front of
// a painted backdrop image; their cushioned faces add a chrome environment map on top of their lit colour.

#include <cmath>
#include <string>

#include "show/mesh/pixel_font.h"
#include "show/mesh/shapes.h"
#include "show/scenes/paint.h"
#include "show/scenes/scene_kit.h"
#include "show/scenes/show_scenes.h"

namespace show {
namespace {

constexpr int LAST_FRAME = 60;  // the segment lasts 2 s; the letters have landed by frame 30
constexpr float PIXEL = 0.15f;
constexpr int LETTER_GAP = 2;  // blank columns between letters: at one, M and A run together
const std::string TITLE = "LUMAVO";

Image Backdrop() {
  return Paint(640, 480, [](float u, float v) {
    const float dx = u - 0.5f, dy = (v - 0.55f) * 0.75f;
    const float r = std::sqrt(dx * dx + dy * dy);
    const float rays = 0.5f + 0.5f * std::cos(std::atan2(dy, dx) * 14);
    Colour c = Mix(Colour{150, 60, 110}, Colour{30, 8, 50}, std::fmin(1.0f, r * 2.2f));
    c = c + Colour{50, 20, 60} * (rays * std::fmax(0.0f, 1 - r * 1.6f));
    // A dark slot where the landed word stands and a plain glow above and below it: the picture is
    // bright while the letters keep a dark ground. Rays in the glow would cross the letters' strokes
    // at the edges of the slot and make them harder to read.
    const float slot = 1 - std::fmin(1.0f, std::fmax(0.0f, (std::fabs(v - 0.505f) - 0.18f) / 0.14f));
    c = c * (1 - 0.7f * slot) + Colour{130, 58, 91} * (1 - slot);
    return c * (0.8f + 0.2f * Fractal(u * 10, v * 8, 64, 3, 31));
  });
}

// Broad bands of gold and amber, both bright: a face's gentle swell slides one soft band across it,
// and the letter reads as one bright shape instead of a patchwork of pixels.
Image Chrome() {
  return Paint(256, 256, [](float u, float v) {
    const float band = std::sin(v * 5 + std::sin(u * 3) * 0.8f);
    return Mix(Colour{255, 160, 50}, Colour{255, 235, 170}, std::fmin(1.0f, 0.85f + 0.5f * band));
  });
}

// A letter whose front face swells toward the viewer like a cushion: each pixel of it then faces a
// little away from the others and picks its own part of the environment map.
Mesh CushionedLetter(char character) {
  Mesh letter = MakeText(std::string(1, character), PIXEL, 0.15f, 0, 1);
  const float halfWidth = GLYPH_WIDTH * PIXEL / 2 + PIXEL, halfHeight = GLYPH_HEIGHT * PIXEL / 2 + PIXEL;
  for (Vec3& p : letter.points) {
    if (p.z > 0.01f) continue;
    const float sx = p.x / halfWidth, sy = p.y / halfHeight;
    p.z -= 0.12f * (1 - sx * sx) * (1 - sy * sy);
  }
  return letter;
}

}  // namespace

void BuildLogoScene(ShowFiles& files) {
  LwoSurface face = SmoothSurface("LogoFace[ADDEVMAP]", 90, 40, 30);
  face.reflectionImage = AddImage(files, "logo_chrome.jpg", Chrome());
  face.specular = 0.5f;
  // Dark sides outline the bright faces against the sunburst.
  const LwoSurface side = SmoothSurface("LogoSide", 70, 25, 60);

  LwsScene scene;
  scene.lastFrame = LAST_FRAME;
  scene.backdropImage = AddImage(files, "logo_backdrop.jpg", Backdrop());
  const float width = (TITLE.size() * (GLYPH_WIDTH + LETTER_GAP) - LETTER_GAP) * PIXEL;
  for (size_t i = 0; i < TITLE.size(); ++i) {
    // Each letter is modelled about its own centre so it spins in place.
    LwsObject object;
    object.file =
        AddObject(files, std::string("logo/letter_") + TITLE[i], CushionedLetter(TITLE[i]), {face, side});
    const double x = -width / 2 + (i * (GLYPH_WIDTH + LETTER_GAP) + GLYPH_WIDTH / 2.0) * PIXEL;
    const int land = 10 + static_cast<int>(i) * 4;
    object.motion =
        Motion({{0, {x * 3, 4.0 - i, 14, 180, 60, 0}},
                {land - 10, {x * 2, 2.0, 8, 120, 30, 0}},
                {land, {x, 0, 0, 0, 0, 0}, 0, 1.0},  // full tension: no overshoot past the landing
                {LAST_FRAME, {x, 0, 0, 0, 0, 0}}});
    scene.Add(object);
  }
  scene.ambientIntensity = OnTheBars(0.3, 0.9, 0, BAR, 10, LAST_FRAME);
  LwsLight key;
  key.name = "Key";
  key.motion = Still({0, 0, 0, 20, 30, 0});
  key.intensity = 1.0;
  scene.lights.push_back(key);
  LwsLight rim;
  rim.name = "Rim";
  rim.type = LIGHT_POINT;
  rim.red = 255, rim.green = 170, rim.blue = 90;
  rim.motion = Motion({{0, {-4, 2, -2}}, {LAST_FRAME, {4, 1, -2}}});
  scene.lights.push_back(rim);
  // Far enough back that the landed word keeps a margin on both sides; square on to it at the end,
  // the picture that stands while the next group loads.
  scene.camera.motion = Motion(
      {{0, {0, 0.3, -11.5, 0, 2, 0}}, {36, {0, 0, -9.1, 0, 0, 0}}, {LAST_FRAME, {0, 0, -9.1, 0, 0, 0}}});
  scene.camera.zoom =
      3.2;  // a long lens: little perspective, so the letters show their faces, not their sides
  AddScene(files, "d:/lumavo/2_LogoLUMAVO.lws", scene);
}

}  // namespace show
