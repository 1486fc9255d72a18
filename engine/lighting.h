#pragma once
// The lighting model shared by flat polygons (lit once, with the polygon normal at the first corner's
// point) and Gouraud corners (each with its corner normal and point): the scene's ambient light plus
// the distant, point and spot lights that the surface's light mask admits, a grey specular term for
// highlighted surfaces, the surface's luminosity, and the surface colour unless a texture carries it.
//
// Normals and points are in camera space. Front faces have normals pointing away from the eye, so a
// light reaches a face when its direction (or the way from the light to the point) runs along the
// normal.

#include <cstdint>

#include "content/scene.h"

struct Renderer;

// The scene's lights in slot order, each with its number (from 1, in slot order) for the surfaces'
// light masks. The lights stay put while the objects are drawn: a mesh's draw gathers them once
// instead of walking the slot table for every point it lights.
struct SceneLights {
  struct Entry {
    const Entity* light;
    uint32_t number;
  };
  Entry entries[MAX_ENTITY_SLOTS];
  uint32_t count = 0;

  explicit SceneLights(const Scene& scene);
};

// Leaves the final packed colour in renderer.litColour and the grey specular level (in all three
// bytes) in renderer.litSpecular.
void LightSurfacePoint(Renderer& renderer, const Scene& scene, const SceneLights& lights,
                       const Surface& surface, const float normal[3], const float point[3]);
