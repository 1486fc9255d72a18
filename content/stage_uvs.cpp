#include <cmath>
#include <numbers>

#include "content/entity.h"
#include "content/surface_reader.h"

namespace {
constexpr double TWO_PI = 2.0 * std::numbers::pi;
// The stages whose coordinates are fixed at load; the environment stage follows the normals each frame.
constexpr int32_t STATIC_STAGES[] = {STAGE_COLOUR, STAGE_BUMP, STAGE_TRANSPARENCY};

// The heading angle of (a, b) as the mapping has always measured it: a full turn, not a quarter turn,
// when b is 0.
double Heading(double a, double b) {
  if (a == 0.0 && b == 0.0) return 0.0;
  if (b == 0.0) return a < 0.0 ? TWO_PI : -TWO_PI;
  const double angle = -std::atan(a / b);
  return b < 0.0 ? angle + std::numbers::pi : angle;
}

double Latitude(double c, double r) {
  if (r == 0.0) return c < 0.0 ? -TWO_PI : TWO_PI;
  return std::atan(c / r);
}

// The axis a cubic projection uses for a polygon: the largest component of its normal.
uint8_t DominantAxis(const float* n) {
  const float x = std::fabs(n[0]), y = std::fabs(n[1]), z = std::fabs(n[2]);
  if (z >= x && z >= y) return AXIS_Z;
  if (y >= x && y >= z) return AXIS_Y;
  return AXIS_X;
}

void PlanarUV(uint8_t axis, const double* d, const float* size, float* uv) {
  uv[0] = static_cast<float>(axis == AXIS_X ? d[2] / size[2] + 0.5 : d[0] / size[0] + 0.5);
  uv[1] = static_cast<float>(axis == AXIS_Y ? 0.5 - d[2] / size[2] : 0.5 - d[1] / size[1]);
}

void CylindricalUV(uint8_t axis, const double* d, const float* size, float* uv) {
  double h, v;
  if (axis == AXIS_X) {
    h = Heading(d[2], d[1]);
    v = 0.5 - d[0] / size[0];
  } else if (axis == AXIS_Y) {
    h = Heading(-d[0], d[2]);
    v = 0.5 - d[1] / size[1];
  } else {
    h = Heading(-d[0], d[1]);
    v = 0.5 - d[2] / size[2];
  }
  uv[0] = static_cast<float>(1.0 - h / TWO_PI);
  uv[1] = static_cast<float>(v);
}

void SphericalUV(uint8_t axis, const double* d, float* uv) {
  double h = 0.0, latitude = 0.0;
  if (axis == AXIS_Y) {
    if (d[0] != 0.0 || d[1] != 0.0 || d[2] != 0.0) {
      h = Heading(-d[0], d[2]);
      latitude = Latitude(d[1], std::sqrt(d[0] * d[0] + d[2] * d[2]));
    }
  } else if (d[0] != 0.0 || d[1] != 0.0 || d[2] != 0.0) {  // x is mapped like z
    h = Heading(-d[0], -d[1]);
    latitude = Latitude(d[2], std::sqrt(d[0] * d[0] + d[1] * d[1]));
  }
  uv[0] = static_cast<float>(1.0 - h / TWO_PI);
  uv[1] = static_cast<float>(0.5 - latitude / TWO_PI);
}

// A surface may be defined by an earlier object and only named by this one, so whether the object needs a
// stage's coordinates is decided from its polygons' surfaces, not only from the chunks it carried itself.
bool PolygonsUseStage(const Entity& entity, int32_t stage) {
  for (uint32_t p = 0; p < entity.polygonCount; ++p) {
    const Surface* surface = entity.polygons[p].surface;
    if (surface && (surface->renderFlags & STAGE_RENDER_FLAG[stage])) return true;
  }
  return false;
}
}  // namespace

void GenerateStageUVs(Entity& entity) {
  for (int32_t stage : STATIC_STAGES) {
    if (!entity.stageUsed[stage] && PolygonsUseStage(entity, stage)) entity.stageUsed[stage] = 1;
    if (!entity.stageUsed[stage]) continue;
    delete[] entity.stageUV[stage];
    // Corners of polygons without the stage keep (0, 0); the renderer never reads them.
    float* uvs = new float[entity.cornerCount * 2]();
    entity.stageUV[stage] = uvs;
    for (uint32_t p = 0; p < entity.polygonCount; ++p) {
      const MeshPolygon& polygon = entity.polygons[p];
      const Surface* surface = polygon.surface;
      if (!surface || !(surface->renderFlags & STAGE_RENDER_FLAG[stage])) continue;
      const float* centre = surface->textureCentre[stage];
      const float* size = surface->textureSize[stage];
      const int32_t projection = surface->projection[stage];
      uint8_t axis = surface->axis[stage];
      if (projection == PROJECTION_CUBIC) {
        static constexpr float FLAT[3] = {0.0f, 0.0f, 0.0f};
        axis = DominantAxis(entity.faceNormals ? entity.faceNormals + p * 3 : FLAT);
      }
      for (uint32_t v = 0; v < polygon.vertexCount; ++v) {
        const float* point = entity.points + polygon.corners[v];
        const double d[3] = {static_cast<double>(point[0]) - centre[0],
                             static_cast<double>(point[1]) - centre[1],
                             static_cast<double>(point[2]) - centre[2]};
        float* uv = uvs + (polygon.corners - entity.corners + v) * 2;
        if (projection == PROJECTION_CYLINDRICAL)
          CylindricalUV(axis, d, size, uv);
        else if (projection == PROJECTION_SPHERICAL)
          SphericalUV(axis, d, uv);
        else
          PlanarUV(axis, d, size, uv);
      }
    }
  }
}
