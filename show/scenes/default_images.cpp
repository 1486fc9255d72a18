// The images the engine falls back on: the noise and crumple pictures behind the procedural texture
// types, the default environment map, and the flare and spark sprites.

#include <cmath>

#include "formats/image_writers.h"
#include "show/scenes/paint.h"
#include "show/scenes/show_scenes.h"

namespace show {
namespace {

Image FractalNoise() {
  return Paint(256, 256, [](float u, float v) {
    const float n = Fractal(u * 8, v * 8, 8, 5, 11);
    return Colour{255, 255, 255} * n;
  });
}

Image Crumple() {
  return Paint(256, 256, [](float u, float v) {
    // Folded paper: the absolute value of noise gives sharp creases.
    float sum = 0, weight = 1, total = 0;
    for (int o = 0; o < 4; ++o) {
      const float scale = 6.0f * (1 << o);
      sum += std::fabs(Noise(u * scale, v * scale, static_cast<int>(scale), 21 + o) * 2 - 1) * weight;
      total += weight;
      weight *= 0.55f;
    }
    return Colour{235, 232, 225} * (0.35f + 0.65f * sum / total);
  });
}

Image EnvironmentMap() {
  // A chrome sphere's view: sky above, a bright horizon band, warm ground below.
  return Paint(256, 256, [](float u, float v) {
    const float dx = u - 0.5f, dy = v - 0.5f;
    const float r = std::sqrt(dx * dx + dy * dy) * 2;
    const Colour sky = Mix(Colour{40, 70, 160}, Colour{200, 220, 255}, std::fmin(1.0f, v * 1.8f));
    const Colour ground = Mix(Colour{230, 190, 120}, Colour{70, 40, 20}, std::fmin(1.0f, (v - 0.5f) * 2.5f));
    Colour c = v < 0.5f ? sky : ground;
    c = c + Colour{255, 255, 255} * std::exp(-std::fabs(v - 0.5f) * 40) * 0.8f;
    return c * (1.1f - 0.4f * std::fmin(r, 1.0f));
  });
}

Image Flare() {
  return Paint(128, 128, [](float u, float v) {
    const float dx = u - 0.5f, dy = v - 0.5f;
    const float r = std::sqrt(dx * dx + dy * dy) * 2;
    const float angle = std::atan2(dy, dx);
    const float glow = std::exp(-r * 5) + 0.25f * std::exp(-r * 2);
    const float rays = std::pow(std::fabs(std::cos(angle * 3)), 40.0f) * std::fmax(0.0f, 1 - r) * 0.6f;
    const float ring = std::exp(-std::pow((r - 0.75f) * 18, 2.0f)) * 0.25f;
    const float edge = std::fmax(0.0f, 1 - r);  // black at the rim so the additive quad leaves no border
    return Colour{255, 255, 255} * ((glow + rays + ring) * edge);
  });
}

Image Spark() {
  // Four sparks in the four quadrants, each a hot centre in a different tint.
  const Colour tints[4] = {{255, 230, 150}, {255, 160, 80}, {180, 220, 255}, {255, 255, 255}};
  return Paint(64, 64, [&](float u, float v) {
    const int quadrant = (u >= 0.5f ? 1 : 0) + (v >= 0.5f ? 2 : 0);
    const float dx = std::fmod(u, 0.5f) * 2 - 0.5f, dy = std::fmod(v, 0.5f) * 2 - 0.5f;
    const float r = std::sqrt(dx * dx + dy * dy) * 2;
    const float star = std::exp(-r * 6) + 0.5f * std::exp(-std::fabs(dx * dy) * 300) * std::fmax(0.0f, 1 - r);
    return tints[quadrant] * std::fmin(1.0f, star);
  });
}

void AddDefault(ShowFiles& files, const char* name, const Image& image) {
  files.Add(std::string("d:/devellop/vrn_pics/") + name, EncodeJpeg(image, 92));
}

}  // namespace

void BuildDefaultImages(ShowFiles& files) {
  AddDefault(files, "fractalnoise.jpg", FractalNoise());
  AddDefault(files, "crumple.jpg", Crumple());
  AddDefault(files, "defaultevmap.jpg", EnvironmentMap());
  AddDefault(files, "flare.jpg", Flare());
  AddDefault(files, "spark.jpg", Spark());
}

}  // namespace show
