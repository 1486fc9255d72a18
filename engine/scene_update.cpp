// Scene::Update: one frame of a scene, from its currentFrame to queued polygons. In order: the track
// step, animated texture offsets, the flare angle, fog, ambient light and zoom, every entity's motion,
// the camera's aim at its target, the IK chains, the view, the local and world matrices, the lights
// (with their flares), every object through its vertex stages to DrawMesh or the point sprites, the
// spark emitters, and last the backdrop.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/scene.h"
#include "engine/deform.h"
#include "engine/effects.h"
#include "engine/entity_transform.h"
#include "engine/ik_solver.h"
#include "engine/matrix.h"
#include "engine/order_track.h"
#include "engine/renderer.h"
#include "images/mul_table.h"

namespace {
constexpr double DEGREES = std::numbers::pi / 180.0;

double Evaluate(const MotionEnvelope& track, double time) {
  double value;
  EvaluateEnvelope(track, ApplyEndBehaviour(track, time), 1, &value);
  return value;
}

void AdvanceTextureOffsets(Scene& scene) {
  for (Surface* surface = scene.surfaceList; surface; surface = surface->next)
    for (int k = 0; k < STAGE_COUNT; ++k) {
      surface->uOffset[k] += surface->textureVelocity[k][0] * scene.frameDelta;
      surface->vOffset[k] += surface->textureVelocity[k][1] * scene.frameDelta;
    }
}

void EvaluateSceneValues(Scene& scene) {
  const double f = scene.currentFrame;
  if (scene.wantsFog) {
    if (scene.fogStart.animated)
      scene.fogStart.value = scene.worldScale * static_cast<float>(Evaluate(scene.fogStart.envelope, f));
    if (scene.fogEnd.animated)
      scene.fogEnd.value = scene.worldScale * static_cast<float>(Evaluate(scene.fogEnd.envelope, f));
  }
  if (scene.ambientIntensity.animated) {
    scene.ambientIntensity.value =
        std::max(static_cast<float>(Evaluate(scene.ambientIntensity.envelope, f)), 0.0f);
    // Held to a byte before the conversion: an intensity past 1 (however large) is full ambient light,
    // a NaN one from broken scene text none.
    const float level = 255.0f * scene.ambientIntensity.value;
    const uint32_t weight = level > 0.0f ? (level < 255.0f ? static_cast<uint32_t>(level) : 255u) : 0u;
    for (int k = 0; k < 3; ++k) scene.ambientLit[k] = MulRow(scene.ambientColour[k])[weight];
  }
  if (scene.zoom.animated) {
    scene.zoom.value = static_cast<float>(Evaluate(scene.zoom.envelope, f));
    scene.inverseZoom = 1.0f / scene.zoom.value;
    scene.projectionScaleX =
        scene.clipWidth * (static_cast<float>(scene.clipHeight) / scene.clipWidth) * 0.5f;
    scene.projectionScaleY = scene.clipHeight * 0.5f;
  }
}

void EvaluateEntity(Entity& e, float frame) {
  double channels[MOTION_CHANNELS];
  e.motionTime = ApplyEndBehaviour(e.motion, frame);
  EvaluateEnvelope(e.motion, e.motionTime, MOTION_CHANNELS, channels);
  for (int k = 0; k < 3; ++k) {
    e.position[k] = static_cast<float>(channels[k]);
    e.scale[k] = static_cast<float>(channels[6 + k]);
  }
  if (e.inIkChain) {
    e.bankAngle = 0.0f;  // heading and pitch are the IK solver's
  } else {
    e.pitchAngle = static_cast<float>(channels[4] * -DEGREES);
    e.headingAngle = static_cast<float>(channels[3] * DEGREES);
    e.bankAngle = static_cast<float>(channels[5] * -DEGREES);
  }
  if (e.dissolve.animated)
    e.dissolve.value =
        std::clamp(static_cast<float>(Evaluate(e.dissolve.envelope, frame - e.dissolve.envelope.frameOffset)),
                   0.0f, 1.0f);
  if (e.morphAmount.animated)
    e.morphAmount.value = static_cast<float>(Evaluate(e.morphAmount.envelope, frame));
  if (e.gizmoOn && e.gizmo) {
    Gizmo& g = *e.gizmo;
    const double time = std::min(static_cast<double>(frame - g.startFrame), static_cast<double>(g.lastFrame));
    const uint32_t targets = std::min(g.targetCount, MAX_GIZMO_TARGETS);
    double weights[MAX_GIZMO_TARGETS];
    EvaluateGizmoEnvelope(g.keys, g.keyCount, static_cast<int32_t>(g.lastFrame), time, targets, weights);
    for (uint32_t k = 0; k < targets; ++k) g.weights[k] = static_cast<float>(weights[k]);
  }
  if (e.polygonSize.animated)
    e.polygonSize.value = static_cast<float>(Evaluate(e.polygonSize.envelope, frame));
}

// Turns the camera towards its target. A target straight above, below or at the camera has no heading
// (and one at the camera no pitch): the angle from the motion stays then.
void AimCamera(Entity& camera) {
  const Entity& target = *camera.target;
  const double dx = target.position[0] - camera.position[0];
  const double dy = target.position[1] - camera.position[1];
  const double dz = target.position[2] - camera.position[2];
  const double horizontal = std::sqrt(dx * dx + dz * dz);
  if (horizontal > 0.0) {
    const double heading = std::acos(std::clamp(dz / horizontal, -1.0, 1.0));
    camera.headingAngle = static_cast<float>(dx < 0.0 ? -heading : heading);
  }
  const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (distance > 0.0) camera.pitchAngle = static_cast<float>(std::asin(std::clamp(dy / distance, -1.0, 1.0)));
}

void UpdateLight(Renderer& r, Scene& scene, Entity& light) {
  const double f = scene.currentFrame;
  if (light.lightType == LIGHT_SPOT) {
    if (light.coneCos.animated)
      light.coneCos.value =
          static_cast<float>(std::cos(std::max(Evaluate(light.coneCos.envelope, f), 0.0) * DEGREES));
    if (light.edgeRamp.animated) {
      double edge = Evaluate(light.edgeRamp.envelope, f);
      if (light.coneCos.value < edge) edge = light.coneCos.value - 0.1;
      light.edgeRamp.value = static_cast<float>(1.0 - std::cos(std::max(edge, 0.0) * DEGREES));
    }
  }
  if (light.intensity.animated)
    light.intensity.value = std::max(static_cast<float>(Evaluate(light.intensity.envelope, f)), 0.0f);
  // An animated range is read unscaled, like every single-channel track: it takes the scene's scale here,
  // as the fixed range did when it was loaded.
  if (light.range.animated)
    light.range.value =
        scene.worldScale * std::max(static_cast<float>(Evaluate(light.range.envelope, f)), 0.0f);
  if (light.flareIntensity.animated)
    light.flareIntensity.value = static_cast<float>(Evaluate(light.flareIntensity.envelope, f));
  // The light's origin and its own z axis, in camera space.
  const Matrix4& m = light.cameraMatrix;
  for (int k = 0; k < 3; ++k) {
    light.cameraPosition[k] = m.m[3][k];
    light.cameraDirection[k] = m.m[2][k];
  }
  if (light.lensFlare) DrawLensFlare(r, scene, light);
}

// The vertex stages of one object: its loaded arrays go through the deformations that apply, each
// writing the next work array, then its points through the camera transform.
class VertexStages {
 public:
  VertexStages(Renderer& r, Entity& object) : r_(r), object_(object) {
    r.pointSrc = object.points, r.pointDst = r.pointBuffer[0];
    r.faceNormalSrc = object.faceNormals, r.faceNormalDst = r.faceNormalBuffer[0];
    r.cornerNormalSrc = object.cornerNormals, r.cornerNormalDst = r.cornerNormalBuffer[0];
  }

  // Runs `stage`(count, src, dst, which) on the points and on the normals the object needs, then swaps.
  template <typename Stage>
  void Run(Stage stage) {
    stage(object_.pointCount, r_.pointSrc, r_.pointDst, DEFORM_POINTS);
    if (object_.normalNeeds & NEED_FACE_NORMALS)
      stage(object_.polygonCount, r_.faceNormalSrc, r_.faceNormalDst, DEFORM_FACE_NORMALS);
    if (object_.normalNeeds & NEED_CORNER_NORMALS)
      stage(object_.cornerCount, r_.cornerNormalSrc, r_.cornerNormalDst, DEFORM_CORNER_NORMALS);
    Swap(r_.pointSrc, r_.pointDst, r_.pointSpare, r_.pointBuffer);
    Swap(r_.faceNormalSrc, r_.faceNormalDst, r_.faceNormalSpare, r_.faceNormalBuffer);
    Swap(r_.cornerNormalSrc, r_.cornerNormalDst, r_.cornerNormalSpare, r_.cornerNormalBuffer);
    ++stagesRun_;
  }

  // The points only: the normals stay in the source arrays, in object space, for DrawMesh turns only
  // those of the polygons it lights.
  void TransformPointsToCamera() {
    TransformPoints(object_.cameraMatrix, r_.pointSrc, r_.pointDst, object_.pointCount);
  }

  enum Kind { DEFORM_POINTS, DEFORM_FACE_NORMALS, DEFORM_CORNER_NORMALS };

 private:
  // After the first stage the work arrays take over from the loaded ones; later stages ping-pong.
  void Swap(float*& src, float*& dst, float*& spare, float* const buffers[2]) const {
    if (stagesRun_ == 0) {
      src = buffers[0], dst = buffers[1];
    } else {
      spare = src, src = dst, dst = spare;
    }
  }

  Renderer& r_;
  Entity& object_;
  int stagesRun_ = 0;
};

void Deform(const Scene& scene, VertexStages& stages, Entity& object) {
  using Kind = VertexStages::Kind;
  if (object.worm) {
    stages.Run([&](uint32_t count, const float* src, float* dst, Kind kind) {
      if (kind == VertexStages::DEFORM_POINTS)
        DisplacePoints(count, src, dst, scene.currentFrame);
      else
        DisplaceNormals(count, src, dst, scene.currentFrame);
    });
  }
  if (object.morphOn && object.morphAmount.value != 0.0f) {
    const float* deltas[] = {object.pointDeltas, object.faceNormalDeltas, object.cornerNormalDeltas};
    stages.Run([&](uint32_t count, const float* src, float* dst, Kind kind) {
      MorphBlend(count, src, dst, deltas[kind], object.morphAmount.value);
    });
  }
  if (object.gizmoOn && object.gizmo) {
    const Gizmo& g = *object.gizmo;
    const float* const* deltas[] = {g.pointDeltas, g.faceNormalDeltas, g.cornerNormalDeltas};
    stages.Run([&](uint32_t count, const float* src, float* dst, Kind kind) {
      GizmoBlend(count, src, dst, g.targetCount, g.weights, deltas[kind]);
    });
  }
}

// Whether the object's arrays fit the renderer's work arrays (a scene that was never reserved).
bool FitsWorkArrays(const Renderer& r, const Entity& object) {
  return 3u * object.pointCount <= r.pointBufferLength &&
         3u * object.polygonCount <= r.faceNormalBufferLength &&
         3u * object.cornerCount <= r.cornerNormalBufferLength;
}

void DrawObject(Renderer& r, Scene& scene, Entity& object) {
  if (!FitsWorkArrays(r, object)) {
    if (object.polygonSize.value == 1.0f) PassOrderTrackPolygons(scene, object);
    return;
  }
  VertexStages stages(r, object);
  Deform(scene, stages, object);
  stages.TransformPointsToCamera();
  if (object.polygonSize.value == 1.0f)
    scene.DrawMesh(object, r.pointDst);
  else
    r.DrawPointSprites(object, r.pointDst);
}

void DrawObjects(Renderer& r, Scene& scene) {
  for (uint32_t slot = 1; slot <= scene.objectCount && slot < MAX_ENTITY_SLOTS; ++slot) {
    Entity* object = scene.entities[slot];
    if (!object) continue;
    if (object->kind == ENTITY_OBJECT) {
      if (scene.hasOrderTrack && object->polygonSize.value == 1.0f) {
        const TrackVerdict verdict = OrderTrackObjectTest(scene, *object);
        if (verdict == TRACK_STOP) return;
        if (verdict == TRACK_SKIP) continue;
      }
      DrawObject(r, scene, *object);
    } else if (object->kind == ENTITY_SPARKS) {
      RunSparkEmitter(r, scene, *object);
    }
  }
}
}  // namespace

void Scene::Update() {
  Renderer& r = *static_cast<Renderer*>(renderer);
  savedScene = r.currentScene;
  r.currentScene = this;
  if (hasOrderTrack)
    StepOrderTrack(*this);
  else
    trackPolygonCounter = 0;  // the numbering is kept for listeners even without a track
  AdvanceTextureOffsets(*this);
  flareAngle -= frameDelta * 0.05f;
  EvaluateSceneValues(*this);

  const uint32_t lastSlot = std::min<uint32_t>(entityCount, MAX_ENTITY_SLOTS - 1);
  for (uint32_t slot = 0; slot <= lastSlot; ++slot)
    if (entities[slot]) EvaluateEntity(*entities[slot], currentFrame);
  if (camera && camera->target) AimCamera(*camera);
  for (IkChain* chain = ikChains; chain; chain = chain->next)
    if (chain->entity) SolveIkChain(*chain->entity);

  const float origin[3] = {};
  if (viewOverride) {
    const ViewOverride& eye = *viewOverride;
    viewRotation = ViewRotation(eye.pitchAngle, eye.headingAngle, eye.bankAngle);
    viewMatrix = ViewMatrix(viewRotation, eye.position);
  } else {
    viewRotation = camera ? ViewRotation(camera->pitchAngle, camera->headingAngle, camera->bankAngle)
                          : ViewRotation(0.0f, 0.0f, 0.0f);
    viewMatrix = ViewMatrix(viewRotation, camera ? camera->position : origin);
  }
  for (uint32_t slot = 0; slot <= lastSlot; ++slot)
    if (Entity* e = entities[slot]) {
      BuildLocalMatrix(*e);
      e->worldDone = false;
    }
  for (uint32_t slot = 0; slot <= lastSlot; ++slot)
    if (Entity* e = entities[slot]) {
      BuildWorldMatrix(*e);
      e->cameraMatrix = Multiply(e->worldMatrix, viewMatrix);
      e->cameraRotation = Multiply(e->worldRotation, viewRotation);
    }

  if (firstLightSlot > 0)
    for (uint32_t slot = firstLightSlot; slot <= lastSlot; ++slot)
      if (Entity* light = entities[slot]; light && light->kind == ENTITY_LIGHT) UpdateLight(r, *this, *light);
  DrawObjects(r, *this);
  if (hasBackdropImage) DrawBackdrop(r, *this);
  r.currentScene = savedScene;
}
