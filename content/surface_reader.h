#pragma once
// Reading of the SURF chunk of an object file into its Surface (name tags, sub-chunks, texture types
// and the final flag rules), and the static per-corner texture coordinates of stages 0, 2 and 3.

#include <cstdint>

#include "content/object_loader.h"

struct Entity;
struct Scene;
struct Surface;

// The per-object tables of LWO::Load: the object's SRFS names in file order and their Surfaces.
struct ObjectSurfaces {
  char* names[MAX_OBJECT_SURFACES] = {};  // owned copies
  Surface* surfaces[MAX_OBJECT_SURFACES] = {};
  uint32_t count = 0;

  ObjectSurfaces() = default;
  ObjectSurfaces(const ObjectSurfaces&) = delete;
  ObjectSurfaces& operator=(const ObjectSurfaces&) = delete;
  ~ObjectSurfaces();
};

// `chunk` .. `chunkEnd` is the SURF chunk's data (name, then sub-chunks). A name that is not among the
// object's names is skipped. Updates the Surface, entity.stageUsed and entity.normalNeeds and the
// scene's wantsZBuffer; loads the stage images.
void ReadSurfaceChunk(Scene& scene, Entity& entity, const ObjectSurfaces& table, const uint8_t* chunk,
                      const uint8_t* chunkEnd);

// Settles a surface read from a SURF chunk again from its request, for the renderer's mode now: its
// flags, options and stage images (loaded through the image cache; the caller has given back the ones
// it held and cleared stageMap). Other surfaces are left alone.
void SettleSurface(Scene& scene, Surface& surface);

// Fills entity.stageUV for the stages 0, 2, 3 that the object uses, for the corners of the polygons
// whose surface has the stage; planar, cubic, cylindrical and spherical projections.
void GenerateStageUVs(Entity& entity);
