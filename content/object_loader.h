#pragma once
// LWO::Load reads one LightWave object file (IFF FORM of the LWOB layout, big-endian) into an entity of
// a scene: points with their bounding box, polygons with per-polygon surfaces, the scene's shared
// Surface records (their contents through ReadSurfaceChunk), and the normals its surfaces need.
//
// The file is parsed in place; whatever it holds, nothing is read outside it and nothing is written
// outside the entity's arrays. Polygons that name a point or a surface beyond the file's are dropped.

#include <cstdint>

struct Entity;
struct Scene;

struct LoadOptions {
  uint8_t readSurfaces = 1;  // SRFS and SURF chunks
  uint8_t forceFaceNormals = 0;
  uint8_t forceCornerNormals = 0;
  // Without reading surfaces (Morph Gizmo targets), polygons take the Surface of this object's
  // polygons with the same surface index, so that the target is smoothed like its base object.
  const Entity* surfaceSource = nullptr;
};

constexpr uint32_t MAX_OBJECT_SURFACES = 96;   // surface names per object; more are refused
constexpr uint32_t MAX_OBJECT_POINTS = 65535;  // including the 8 box corners

namespace LWO {
// `name` is a 256-character buffer: rewritten with the full name when the name is relative. A missing
// file shows "File not found!" and leaves the entity an object without geometry.
void Load(Scene& scene, char* name, Entity& entity, LoadOptions options);
}  // namespace LWO

// Unit polygon normals from each polygon's first three points ((0,0,0) when degenerate).
void ComputeFaceNormals(Entity& entity);
// Smoothed corner normals for the polygons whose surface needs them: each point remembers the first 8
// polygons that use it, and a corner averages those whose normal lies within the surface's smoothing
// angle of its own polygon's normal. Needs the face normals.
void ComputeCornerNormals(Entity& entity);
