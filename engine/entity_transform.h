#pragma once
// The local and world matrices of entities. An entity's world matrix is its local matrix followed by
// those of its ancestors; BuildWorldMatrix reuses the world matrix of the first ancestor already done
// this frame (worldDone), so a scene processed in slot order multiplies each chain only once.

#include "content/entity.h"

// localRotation and localMatrix from the entity's angles, scale, pivot and position.
void BuildLocalMatrix(Entity& entity);
// worldMatrix and worldRotation from the local matrices up the parent chain; sets worldDone.
void BuildWorldMatrix(Entity& entity);
// Local and world matrices of the entity and of every ancestor, from scratch (the IK solver moves
// ancestors between rebuilds, so nothing done earlier is reused).
void RebuildChainMatrices(Entity& entity);

// The translation row of the world matrix: the entity's position in world space.
inline const float* WorldPosition(const Entity& entity) {
  return entity.worldMatrix.m[3];
}
