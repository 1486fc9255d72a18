/*
 * Turns a mesh and its surface list into the bytes of a LightWave object by feeding a builder
 * points, names, polygons and surface chunks in turn.
 */
#include "show/mesh/mesh_object.h"

namespace show {

std::vector<uint8_t> WriteLwo(const Mesh& mesh, const std::vector<formats::LwoSurface>& surfaces) {
  formats::LwoBuilder object;
  object.WriteEmptyLists();
  for (const Vec3& point : mesh.points) object.Point(point);
  for (const formats::LwoSurface& surface : surfaces) object.SurfaceName(surface.name);
  for (const MeshPolygon& polygon : mesh.polygons) {
    // Surface numbers count from 1.
    object.Polygon({polygon.corners, static_cast<int16_t>(polygon.surface + 1), {}});
  }
  // Same list order as the names, so polygon.surface 0 means surfaces[0].
  for (const formats::LwoSurface& surface : surfaces) object.Surface(formats::SurfChunkOf(surface));
  return object.Build();
}

}  // namespace show
