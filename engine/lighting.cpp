#include "engine/lighting.h"

#include <algorithm>
#include <cmath>

#include "content/scene.h"
#include "engine/renderer.h"
#include "images/mul_table.h"

namespace {
// One light's share of a channel, truncated. Shares are held within +-2^20, far past the 255 the sum is
// saturated to, so that any intensity a scene gives (huge, infinite or NaN) adds without an undefined
// conversion or an overflow of the sum over every light; NaN adds nothing.
int32_t Share(float share) {
  constexpr float LIMIT = 1 << 20;
  if (share > -LIMIT && share < LIMIT) return static_cast<int32_t>(share);
  return share >= LIMIT ? static_cast<int32_t>(LIMIT) : share <= -LIMIT ? -static_cast<int32_t>(LIMIT) : 0;
}

struct Accumulator {
  int32_t red, green, blue, specular;

  void Add(const uint8_t bgr[4], float k) {
    // Below this factor no byte's share can reach the limit: the shares convert straight.
    constexpr float PLAIN = 4096.0f;
    const bool plain = k > -PLAIN && k < PLAIN;
    const auto share = [&](uint8_t byte) {
      const float s = byte * k;
      return plain ? static_cast<int32_t>(s) : Share(s);
    };
    red += share(bgr[2]);
    green += share(bgr[1]);
    blue += share(bgr[0]);
  }
};

float Dot(const float a[3], const float b[3]) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

uint32_t Saturate(int32_t value) {
  return static_cast<uint32_t>(std::clamp(value, 0, 255));
}

// Whether the light reaches the point: `lam` is the cosine between the light's way and the normal,
// `falloff` the share left by the range and the spot cone.
bool Reaches(const Entity& light, const float normal[3], const float point[3], float& lam, float& falloff) {
  falloff = 1.0f;
  if (light.lightType == LIGHT_DISTANT) {
    lam = Dot(light.cameraDirection, normal);
    return lam > 0.0f;
  }
  const float d[3] = {point[0] - light.cameraPosition[0], point[1] - light.cameraPosition[1],
                      point[2] - light.cameraPosition[2]};
  const float distance = std::sqrt(Dot(d, d));
  // Rejecting at the range keeps the linear falloff below from going negative.
  if (light.hasRange && !(distance < light.range.value)) return false;
  lam = Dot(normal, d) / distance;
  // A point exactly at the light gives 0 / 0, and the negated test turns that NaN away as well.
  if (!(lam > 0.0f)) return false;
  if (light.lightType == LIGHT_SPOT) {
    const float c = Dot(light.cameraDirection, d) / distance;
    if (!(c > light.coneCos.value)) {
      // Outside the cone the light fades over edgeRamp, measured in cosine: with coneCos 0.9,
      // edgeRamp 0.2 and c 0.8, half the light is left. A zero edgeRamp returns before the
      // division.
      const float outside = light.coneCos.value - c;
      if (!(outside < light.edgeRamp.value)) return false;
      falloff = 1.0f - outside / light.edgeRamp.value;
    }
  }
  if (light.hasRange) falloff *= 1.0f - distance / light.range.value;
  return true;
}
}  // namespace

SceneLights::SceneLights(const Scene& scene) {
  for (uint32_t i = 0; i < scene.lightCount; ++i) {
    const uint32_t slot = scene.firstLightSlot + i;
    if (slot >= MAX_ENTITY_SLOTS) break;
    if (const Entity* light = scene.entities[slot]) entries[count++] = {light, i + 1};
  }
}

void LightSurfacePoint(Renderer& renderer, const Scene& scene, const SceneLights& lights,
                       const Surface& surface, const float normal[3], const float point[3]) {
  Accumulator sum{scene.ambientLit[2], scene.ambientLit[1], scene.ambientLit[0], 0};
  const bool highlight = surface.options & SURFOPT_HIGHLIGHT;
  for (uint32_t i = 0; i < lights.count; ++i) {
    const Entity& light = *lights.entries[i].light;
    if (!surface.LitBy(lights.entries[i].number)) continue;
    float lam, falloff;
    if (!Reaches(light, normal, point, lam, falloff)) continue;
    const float strength = falloff * light.intensity.value;
    sum.Add(light.lightColour, surface.diffuse * lam * strength);
    if (highlight)
      sum.specular += Share(std::pow(lam, surface.glossiness) * surface.specular * strength * 510.0f);
  }
  const uint32_t luminosity = surface.luminosity;
  const uint32_t lit[3] = {std::min<uint32_t>(Saturate(sum.blue) + luminosity, 255),
                           std::min<uint32_t>(Saturate(sum.green) + luminosity, 255),
                           std::min<uint32_t>(Saturate(sum.red) + luminosity, 255)};
  renderer.litSpecular = Saturate(sum.specular) * 0x010101u;
  const bool textured = surface.renderFlags & (SURF_TEX0 | SURF_TEX1);
  if (!textured || (surface.options & SURFOPT_PROCEDURAL)) {
    const uint8_t* colour = surface.surfaceColour;
    renderer.litColour = MulRow(colour[0])[lit[0]] | MulRow(colour[1])[lit[1]] << 8 |
                         uint32_t(MulRow(colour[2])[lit[2]]) << 16;
  } else {
    renderer.litColour = lit[0] | lit[1] << 8 | lit[2] << 16;
  }
}
