#pragma once
// The lighting of a mesh's points remembered through one draw. Smooth meshes share a point between
// polygons with the same surface and corner normal, and while a draw lasts the lighting depends on
// nothing else: such a point is lit once instead of once per polygon, with the same bits. The normal is
// remembered as the mesh gives it, before its turn to camera space: the same bits turn the same way
// through one draw, and a normal met again is not turned again.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/lighting.h"
#include "engine/matrix.h"
#include "engine/renderer.h"

struct LitPoint {
  const Surface* surface;
  uint32_t stamp;          // the draw that lit it; an entry of any other draw is stale
  uint32_t normalBits[3];  // in object space
  uint32_t colour, specular;
};

// Opens a mesh draw: every remembered point becomes stale.
inline void BeginMeshLighting(Renderer& renderer) {
  // Stamp 0 marks an entry never written; when the count wraps around to it, the old stamps are cleared
  // so that none of them can come back to life.
  if (++renderer.litPointStamp == 0) {
    std::fill_n(renderer.litPoints, renderer.litPointCapacity, LitPoint{});
    renderer.litPointStamp = 1;
  }
}

// LightSurfacePoint for the mesh point at float offset `pointOffset` of `points` with the object-space
// `normal` turned by `rotation`, remembered per point through the draw that BeginMeshLighting opened.
inline void LightMeshPoint(Renderer& renderer, const Scene& scene, const SceneLights& lights,
                           const Surface& surface, const Matrix3& rotation, const float normal[3],
                           const float* points, uint32_t pointOffset) {
  LitPoint& entry = renderer.litPoints[pointOffset / 3];
  uint32_t bits[3];
  std::memcpy(bits, normal, sizeof bits);
  if (entry.stamp == renderer.litPointStamp && entry.surface == &surface && entry.normalBits[0] == bits[0] &&
      entry.normalBits[1] == bits[1] && entry.normalBits[2] == bits[2]) {
    renderer.litColour = entry.colour;
    renderer.litSpecular = entry.specular;
    return;
  }
  float turned[3];
  RotateNormal(rotation, normal, turned);
  LightSurfacePoint(renderer, scene, lights, surface, turned, points + pointOffset);
  entry = LitPoint{&surface,
                   renderer.litPointStamp,
                   {bits[0], bits[1], bits[2]},
                   renderer.litColour,
                   renderer.litSpecular};
}
