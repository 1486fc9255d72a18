#include "engine/effects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "content/scene.h"
#include "content/texture_stage.h"
#include "engine/entity_transform.h"
#include "engine/matrix.h"
#include "engine/quad.h"
#include "engine/renderer.h"

namespace {
constexpr uint32_t GLOW_COLOUR = 0xFFFFFF;  // the glow takes the flare image as it is
constexpr float CENTRED_RAND = 16383.0f;    // a draw less 16383 spreads about 0

uint32_t PackedColour(const uint8_t bgr[4]) {
  return bgr[0] | bgr[1] << 8 | bgr[2] << 16;
}

// The draws of the effects are 15-bit, 0..32767, whatever the C library's RAND_MAX.
int Rand15() {
  return std::rand() & 0x7FFF;
}

float CentredRand() {
  return static_cast<float>(Rand15()) - CENTRED_RAND;
}

// A random quarter of the spark image, so that neighbouring sparks differ.
QuadTexture SparkQuadrant() {
  const int r = Rand15() & 3;
  const float u = (r & 1) ? 0.5f : 0.0f, v = (r & 2) ? 0.5f : 0.0f;
  return {u, v, u + 0.5f, v + 0.5f};
}

// Moves the live particles and (re)emits the ones whose delay has run out; appends the position of every
// particle alive at the start of the frame to `drawn` and returns their count.
uint32_t MoveParticles(SparkEmitter& sparks, uint32_t limit, const float emitter[3], const float scale[3],
                       float worldScale, float dt, float* drawn) {
  uint32_t count = 0;
  for (uint32_t i = 0; i < sparks.particleCount; ++i) {
    SparkParticle& p = sparks.particles[i];
    if (p.life > 0.0f) {
      for (int k = 0; k < 3; ++k) p.position[k] += p.velocity[k] * dt;
      p.velocity[1] += 0.001f * scale[1] * dt;
      p.life -= dt;
      if (count < limit) std::copy_n(p.position, 3, drawn + 3 * count++);
    } else if (p.delay < 0.0f) {
      std::copy_n(emitter, 3, p.position);
      p.velocity[0] = CentredRand() * scale[0] * worldScale / 1966080.0f;
      p.velocity[1] = scale[1] * worldScale / 75.0f;
      p.velocity[2] = CentredRand() * scale[2] * worldScale / 1966080.0f;
      p.life = 60.0f + CentredRand() * 5.0f / 32768.0f;
    } else {
      p.delay -= dt;
    }
  }
  return count;
}
}  // namespace

void DrawLensFlare(Renderer& renderer, const Scene& scene, const Entity& light) {
  const float s = light.flareIntensity.value * scene.worldScale * 1.5f;
  const float a = std::sin(scene.flareAngle) * s, c = std::cos(scene.flareAngle) * s;
  const QuadCorners corners = {{-a, c, a, -c}, {-c, -a, c, a}};
  DrawCameraQuad(renderer, light.flareSurface, 0.0f, PackedColour(light.lightColour), light.cameraPosition,
                 corners, WHOLE_TEXTURE);
}

void RunSparkEmitter(Renderer& renderer, const Scene& scene, Entity& emitter) {
  if (!emitter.sparks) return;
  const float ws = scene.worldScale;
  const float* scale = emitter.scale;
  // The drawn particles and the emitter itself go through the view in one batch.
  float* world = renderer.pointBuffer[0];
  float* camera = renderer.pointBuffer[1];
  const uint32_t capacity = renderer.pointBufferLength / 3;  // points, the emitter's own among them
  if (capacity == 0) return;
  const uint32_t limit = capacity - 1;
  const uint32_t live =
      MoveParticles(*emitter.sparks, limit, WorldPosition(emitter), scale, ws, scene.frameDelta, world);
  std::copy_n(WorldPosition(emitter), 3, world + 3 * live);
  TransformPoints(scene.viewMatrix, world, camera, live + 1);

  const float hx = scale[0] * ws, hy = scale[1] * ws;
  const float sparkTransparency = std::min(emitter.dissolve.value, 1.0f);
  for (uint32_t i = 0; i < live; ++i)
    DrawCameraQuad(renderer, defaultSparkSurface, sparkTransparency, 0, camera + 3 * i,
                   UprightCorners(0.15f * hx, 0.15f * hy), SparkQuadrant());
  DrawCameraQuad(renderer, defaultFlareSurface, emitter.dissolve.value, GLOW_COLOUR, camera + 3 * live,
                 UprightCorners(0.2f * hx, 0.2f * hy), WHOLE_TEXTURE);
}

void DrawBackdrop(Renderer& renderer, const Scene& scene) {
  if (!renderer.HasRoomFor(4)) return;
  const float depth = renderer.maxDepth + 1.0f;
  ScreenPolygon& staged = *renderer.polygonCursor;
  staged.vertexCount = 4;
  staged.owner = nullptr;
  staged.surface = scene.backdropSurface;
  staged.transparency = 0.0f;
  staged.vertices = renderer.vertexCursor;
  staged.flatColour = 0;
  const float left = scene.clipLeft, top = scene.clipTop, right = scene.clipRight, bottom = scene.clipBottom;
  const float xs[4] = {left, right, right, left}, ys[4] = {top, top, bottom, bottom};
  const float us[4] = {0.0f, 1.0f, 1.0f, 0.0f}, vs[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  for (int i = 0; i < 4; ++i) {
    ScreenVertex& v = staged.vertices[i];
    v.x = xs[i], v.y = ys[i], v.z = depth;
    v.u[0] = us[i], v.v[0] = vs[i];
  }
  if (renderer.ClipScreen()) renderer.QueuePolygon(depth, true);
}
