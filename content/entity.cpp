/*
 * Frees an entity record together with what it owns: tracks, bones, arrays, Gizmo and particles
 * first, the record itself last. An array shared by several Gizmo targets is deleted once. The
 * default flare surface, which other entities may point to, is left alone, as are the parent, goal
 * and target entities.
 */
#include "content/entity.h"

#include <initializer_list>

#include "content/texture_stage.h"

namespace {
// Targets may share their arrays: each one is freed with the first target that holds it.
void ReleaseShared(float* const (&arrays)[MAX_GIZMO_TARGETS]) {
  for (uint32_t k = 0; k < MAX_GIZMO_TARGETS; ++k) {
    bool earlier = false;
    // With arrays A, B, A the third slot matches the first, so A is deleted once. Empty slots are
    // harmless, since delete[] accepts null.
    for (uint32_t j = 0; j < k && !earlier; ++j) earlier = arrays[j] == arrays[k];
    if (!earlier) delete[] arrays[k];
  }
}

void ReleaseBones(Bone* bone) {
  while (bone) {
    // The link is read before the bone that holds it is deleted.
    Bone* next = bone->next;
    bone->motion.Release();
    delete bone;
    bone = next;
  }
}
}  // namespace

void ReleaseGizmo(Gizmo* gizmo) {
  if (!gizmo) return;
  delete[] gizmo->keys;
  // Sharing is looked for within one kind of difference only, so two kinds must not share an
  // array.
  ReleaseShared(gizmo->pointDeltas);
  ReleaseShared(gizmo->cornerNormalDeltas);
  ReleaseShared(gizmo->faceNormalDeltas);
  delete gizmo;
}

void ReleaseEntity(Entity* entity) {
  if (!entity) return;
  entity->motion.Release();
  for (AnimatedFloat* value :
       {&entity->dissolve, &entity->polygonSize, &entity->intensity, &entity->edgeRamp, &entity->coneCos,
        &entity->range, &entity->flareIntensity, &entity->morphAmount})
    value->envelope.Release();
  ReleaseBones(entity->firstBone);
  delete[] entity->name;
  delete[] entity->polygons;
  delete[] entity->corners;
  delete[] entity->points;
  delete[] entity->pointWork;
  delete[] entity->cornerNormals;
  delete[] entity->cornerNormalWork;
  delete[] entity->faceNormals;
  delete[] entity->faceNormalWork;
  for (float* uv : entity->stageUV) delete[] uv;
  delete[] entity->pointDeltas;
  delete[] entity->cornerNormalDeltas;
  delete[] entity->faceNormalDeltas;
  ReleaseGizmo(entity->gizmo);
  if (entity->sparks) delete[] entity->sparks->particles;
  delete entity->sparks;
  // A flare surface of the light's own holds a cached image: the cache keeps the image.
  if (entity->flareSurface && entity->flareSurface != defaultFlareSurface)
    ReleaseSurface(entity->flareSurface, false);
  delete entity;
}
