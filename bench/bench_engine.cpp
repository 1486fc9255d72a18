// Scene::Update per frame for a generated scene of 200 000 polygons: 100 spheres of 2 000 quadrilaterals
// spread ahead of the camera (about half of them in view), alternately Gouraud-lit and Gouraud-lit with
// an environment map (and a highlight), three lights (distant, point, spot), and a Morph Gizmo sphere of
// four targets. The second benchmark plays the same scene with a draw-order track that lists 10 % of the
// polygons: every third number of the first 60 000 (track entries are 16-bit, so the listed numbers lie
// within the first 65 536), which skips the objects with no listed polygon before any work is done.
//
// Items are polygons of the scene; the counter "committed" is the polygons queued per frame.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "content/object_loader.h"
#include "content/scene.h"
#include "engine/order_track_format.h"
#include "engine/raster_target.h"
#include "engine/renderer.h"
#include "images/mul_table.h"
#include "platform/tick_clock.h"

namespace {
constexpr int RINGS = 40, SEGMENTS = 50;  // 2 000 quadrilaterals per sphere
constexpr int SPHERES = 100;
constexpr float RADIUS = 20.0f;
constexpr uint32_t GIZMO_TARGETS = 4;

void SetStillMotion(Entity& e, float x, float y, float z, float heading = 0) {
  e.motion.keys = new EnvelopeKey[1];
  e.motion.keyCount = 1;
  e.motion.channelCount = MOTION_CHANNELS;
  const double values[MOTION_CHANNELS] = {x, y, z, heading, 0, 0, 1, 1, 1};
  std::copy(values, values + MOTION_CHANNELS, e.motion.keys[0].values);
}

Surface* NewSurface(Scene& scene, uint32_t renderFlags, uint32_t options) {
  Surface* s = new Surface();
  s->name = new char[8];
  std::strcpy(s->name, "bench");
  s->renderFlags = renderFlags;
  s->options = options;
  s->surfaceColour[0] = 180, s->surfaceColour[1] = 200, s->surfaceColour[2] = 220;
  s->diffuse = 0.8f, s->specular = 0.5f, s->glossiness = 16.0f, s->smoothCos = -1.0f;
  s->normalNeeds = NEED_CORNER_NORMALS;
  s->next = scene.surfaceList;
  scene.surfaceList = s;
  ++scene.surfaceCount;
  return s;
}

// A UV sphere around the object's origin, its quadrilaterals clockwise seen from outside (in the loaded,
// y-negated axes), with face and smoothed corner normals.
Entity* NewSphere(Surface* surface) {
  Entity* e = new Entity();
  e->kind = ENTITY_OBJECT;
  const uint32_t points = (RINGS + 1) * SEGMENTS;
  e->pointCount = static_cast<uint16_t>(points + BOX_CORNERS);
  e->points = new float[3 * e->pointCount];
  e->pointWork = new float[3 * e->pointCount];
  for (int r = 0; r <= RINGS; ++r)
    for (int s = 0; s < SEGMENTS; ++s) {
      const float polar = 3.14159265f * r / RINGS, around = 6.2831853f * s / SEGMENTS;
      float* p = e->points + 3 * (r * SEGMENTS + s);
      p[0] = RADIUS * std::sin(polar) * std::cos(around);
      p[1] = RADIUS * std::cos(polar);
      p[2] = RADIUS * std::sin(polar) * std::sin(around);
    }
  for (uint32_t b = 0; b < BOX_CORNERS; ++b)
    for (int k = 0; k < 3; ++k) e->points[3 * (points + b) + k] = (b >> k) & 1 ? RADIUS : -RADIUS;
  e->polygonCount = RINGS * SEGMENTS;
  e->cornerCount = 4 * e->polygonCount;
  e->polygons = new MeshPolygon[e->polygonCount];
  e->corners = new uint32_t[e->cornerCount];
  for (int r = 0; r < RINGS; ++r)
    for (int s = 0; s < SEGMENTS; ++s) {
      const uint32_t index = r * SEGMENTS + s;
      const uint32_t a = r * SEGMENTS + s, b = r * SEGMENTS + (s + 1) % SEGMENTS;
      const uint32_t ring[4] = {a, a + SEGMENTS, b + SEGMENTS, b};
      MeshPolygon& polygon = e->polygons[index];
      polygon.vertexCount = 4;
      polygon.surface = surface;
      polygon.corners = e->corners + 4 * index;
      for (int k = 0; k < 4; ++k) polygon.corners[k] = 3 * ring[k];
    }
  e->normalNeeds = NEED_FACE_NORMALS | NEED_CORNER_NORMALS;
  e->faceNormals = new float[3 * e->polygonCount];
  e->faceNormalWork = new float[3 * e->polygonCount];
  e->cornerNormals = new float[3 * e->cornerCount]();
  e->cornerNormalWork = new float[3 * e->cornerCount];
  ComputeFaceNormals(*e);
  ComputeCornerNormals(*e);
  return e;
}

// Four targets that push the sphere's points outwards by different amounts, weights ramping over 100
// frames.
void AttachGizmo(Entity& e) {
  Gizmo* g = new Gizmo();
  g->targetCount = GIZMO_TARGETS;
  g->keyCount = 2;
  g->keys = new GizmoKey[2];
  g->keys[1].frame = 100;
  g->lastFrame = 100;
  for (uint32_t k = 0; k < GIZMO_TARGETS; ++k) {
    g->keys[1].values[k] = 1.0 / (k + 1);
    g->pointDeltas[k] = new float[3 * e.pointCount];
    for (uint32_t i = 0; i < 3u * e.pointCount; ++i) g->pointDeltas[k][i] = e.points[i] * 0.05f * (k + 1);
    g->faceNormalDeltas[k] = new float[3 * e.polygonCount]();
    g->cornerNormalDeltas[k] = new float[3 * e.cornerCount]();
  }
  e.gizmo = g;
  e.gizmoOn = 1;
}

Entity* NewLight(int32_t type, float x, float y, float z, float heading) {
  Entity* light = new Entity();
  light->kind = ENTITY_LIGHT;
  light->lightType = type;
  light->lightColour[0] = 200, light->lightColour[1] = 220, light->lightColour[2] = 255;
  light->intensity.value = 0.7f;
  light->coneCos.value = 0.8f, light->edgeRamp.value = 0.1f;
  light->pointCount = 2;
  light->points = new float[6]{0, 0, 0, 0, 0, 1};
  SetStillMotion(*light, x, y, z, heading);
  return light;
}

struct BenchScene {
  RasterTarget target;
  VirtualClock clock;
  Renderer renderer;
  Scene scene;

  BenchScene() {
    BuildMulTable();
    target.SetRenderSize(640, 480, 32);
    renderer.rasterTarget = &target;
    renderer.tickClock = &clock;
    scene.Configure(renderer, 1.0f, 128.0f);
    scene.nearClip = 1.0f;
    scene.zoom.value = 3.2f;
    scene.lastFrame = 100.0f;
    Surface* gouraud = NewSurface(scene, SURF_GOURAUD, 0);
    Surface* mapped = NewSurface(scene, SURF_GOURAUD | SURF_TEX1, SURFOPT_HIGHLIGHT);
    Entity* camera = new Entity();
    SetStillMotion(*camera, 0, 0, 0);
    scene.camera = scene.entities[0] = camera;
    uint16_t slot = 1;
    for (int i = 0; i < SPHERES; ++i, ++slot) {
      Entity* sphere = NewSphere(i % 2 ? mapped : gouraud);
      // Ten rows of ten from x = -450 to 450 and z = 100 to 1000: roughly half of them in view.
      SetStillMotion(*sphere, -450.0f + 100.0f * (i % 10), 0, 100.0f + 100.0f * (i / 10));
      if (i == 0) AttachGizmo(*sphere);
      scene.entities[slot] = sphere;
      scene.polygonTotal += sphere->polygonCount;
      scene.cornerTotal += sphere->cornerCount;
      scene.maxEntityCornersInScene = std::max(scene.maxEntityCornersInScene, sphere->cornerCount);
      scene.maxEntityPointsInScene = std::max(scene.maxEntityPointsInScene, sphere->pointCount);
    }
    scene.objectCount = SPHERES;
    scene.firstLightSlot = slot;
    scene.entities[slot++] = NewLight(LIGHT_DISTANT, 0, 0, 0, 20);
    scene.entities[slot++] = NewLight(LIGHT_POINT, 0, 100, 300, 0);
    scene.entities[slot] = NewLight(LIGHT_SPOT, 0, 0, -50, 0);
    scene.lightCount = 3;
    scene.entityCount = slot;
    scene.ambientLit[0] = scene.ambientLit[1] = scene.ambientLit[2] = 30;
    renderer.Reserve(scene, false);
    renderer.AllocateBuffers(POOL_DIVISOR);
    scene.ResetClock(true, 0);
    scene.Activate();
  }
  ~BenchScene() { scene.Release(); }

  void AttachTenthTrack() {
    std::vector<uint16_t> listed;
    for (uint32_t number = 0; number < 60000; number += 3) listed.push_back(static_cast<uint16_t>(number));
    const std::vector<uint8_t> track = EncodeOrderTrack({listed, listed, listed});
    scene.orderTrack = new uint8_t[track.size()];
    std::memcpy(scene.orderTrack, track.data(), track.size());
    scene.orderTrackSize = static_cast<uint32_t>(track.size());
    scene.hasOrderTrack = true;
    scene.ResetClock(true, 0);
  }
};

void RunUpdates(benchmark::State& state, BenchScene& bench) {
  uint64_t committed = 0, frames = 0;
  for (auto _ : state) {
    bench.renderer.BeginFrame(true);
    bench.scene.currentFrame = static_cast<float>(frames % 100);
    bench.scene.frameDelta = 1.0f;
    bench.scene.Update();
    committed += bench.renderer.polygonCount;
    bench.renderer.ResetQueue();
    ++frames;
  }
  state.SetItemsProcessed(static_cast<int64_t>(frames) * bench.scene.polygonTotal);
  state.counters["committed"] = frames ? static_cast<double>(committed) / frames : 0;
}

void BM_Update200kPolygons(benchmark::State& state) {
  static BenchScene bench;
  RunUpdates(state, bench);
}
BENCHMARK(BM_Update200kPolygons)->Unit(benchmark::kMillisecond);

void BM_Update200kPolygonsWithTrack(benchmark::State& state) {
  static std::unique_ptr<BenchScene> bench = [] {
    auto b = std::make_unique<BenchScene>();
    b->AttachTenthTrack();
    return b;
  }();
  RunUpdates(state, *bench);
}
BENCHMARK(BM_Update200kPolygonsWithTrack)->Unit(benchmark::kMillisecond);
}  // namespace
