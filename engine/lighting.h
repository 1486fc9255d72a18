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

struct Renderer;
struct Scene;
struct Surface;

// The lighting of one mesh point remembered for the rest of a mesh draw. Smooth meshes share a point
// between polygons with the same surface and corner normal, and the lighting depends on nothing else
// while the draw lasts: such a point is lit once instead of once per polygon.
struct LitPoint {
  const Surface* surface;
  uint32_t stamp;  // the draw that lit it; an entry of any other draw is stale
  uint32_t normalBits[3];
  uint32_t colour, specular;
};

// Leaves the final packed colour in renderer.litColour and the grey specular level (in all three
// bytes) in renderer.litSpecular.
void LightSurfacePoint(Renderer& renderer, const Scene& scene, const Surface& surface, const float normal[3],
                       const float point[3]);

// Opens a mesh draw: every remembered point becomes stale.
void BeginMeshLighting(Renderer& renderer);
// LightSurfacePoint for the mesh point at float offset `pointOffset` of `points`, remembered per point
// through the draw BeginMeshLighting opened. The result is the same bits as the call itself gives.
void LightMeshPoint(Renderer& renderer, const Scene& scene, const Surface& surface, const float normal[3],
                    const float* points, uint32_t pointOffset);
