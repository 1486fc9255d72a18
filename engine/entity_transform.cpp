#include "engine/entity_transform.h"

#include "content/scene.h"
#include "engine/matrix.h"

void BuildLocalMatrix(Entity& entity) {
  entity.localRotation = LocalRotation(entity.pitchAngle, entity.headingAngle, entity.bankAngle);
  entity.localMatrix = LocalMatrix(entity.localRotation, entity.scale, entity.pivot, entity.position);
}

void BuildWorldMatrix(Entity& entity) {
  Matrix4 world = entity.localMatrix;
  Matrix3 rotation = entity.localRotation;
  // A parent loop in the scene file would never end the walk: no chain is longer than the slot table.
  uint32_t steps = 0;
  for (const Entity* ancestor = entity.parent; ancestor && steps < MAX_ENTITY_SLOTS;
       ancestor = ancestor->parent, ++steps) {
    if (ancestor->worldDone) {
      world = Multiply(world, ancestor->worldMatrix);
      rotation = Multiply(rotation, ancestor->worldRotation);
      break;
    }
    world = Multiply(world, ancestor->localMatrix);
    rotation = Multiply(rotation, ancestor->localRotation);
  }
  entity.worldMatrix = world;
  entity.worldRotation = rotation;
  entity.worldDone = true;
}

void RebuildChainMatrices(Entity& entity) {
  Entity* chain[MAX_ENTITY_SLOTS];
  uint32_t length = 0;
  for (Entity* e = &entity; e && length < MAX_ENTITY_SLOTS; e = e->parent) chain[length++] = e;
  // From the root down, so that each entity finds its parent's world matrix fresh.
  for (uint32_t i = length; i-- > 0;) {
    Entity& e = *chain[i];
    BuildLocalMatrix(e);
    if (i + 1 < length) {
      e.worldMatrix = Multiply(e.localMatrix, chain[i + 1]->worldMatrix);
      e.worldRotation = Multiply(e.localRotation, chain[i + 1]->worldRotation);
    } else {
      e.worldMatrix = e.localMatrix;
      e.worldRotation = e.localRotation;
    }
  }
}
