#pragma once
// The lighting model shared by flat polygons (lit once, with the polygon normal at the first corner's
// point) and Gouraud corners (each with its corner normal and point): the scene's ambient light plus
// the distant, point and spot lights that the surface's light mask admits, a grey specular term for
// highlighted surfaces, the surface's luminosity, and the surface colour unless a texture carries it.
//
// Normals and points are in camera space. Front faces have normals pointing away from the eye, so a
// light reaches a face when its direction (or the way from the light to the point) runs along the
// normal.

struct Renderer;
struct Scene;
struct Surface;

// Leaves the final packed colour in renderer.litColour and the grey specular level (in all three
// bytes) in renderer.litSpecular.
void LightSurfacePoint(Renderer& renderer, const Scene& scene, const Surface& surface, const float normal[3],
                       const float point[3]);
