// Scene::DrawMesh: the visible polygons of one object, from its camera-space points, lit, texture-mapped
// and queued. Its normals come in object space and are turned to camera space only where they are used:
// about half the polygons face away, and a shared point is lit once. An object whose bounding box lies
// strictly inside the clip window and in front of the near plane is projected directly; every other object
// goes through the clipper.

#include <algorithm>
#include <cmath>

#include "content/scene.h"
#include "engine/blending.h"
#include "engine/commit_listener.h"
#include "engine/lit_points.h"
#include "engine/matrix.h"
#include "engine/order_track.h"
#include "engine/projection.h"
#include "engine/raster_target.h"
#include "engine/renderer.h"

namespace {
// A front face runs clockwise seen from the eye: the triple product of its first three corners, taken
// from the eye, is negative. Polygons edge-on to the eye (product 0) are removed too.
bool FacesAway(const float* p0, const float* p1, const float* p2) {
  return (p0[2] * p1[1] - p0[1] * p1[2]) * p2[0] + (p1[2] * p0[0] - p0[2] * p1[0]) * p2[1] +
             (p0[1] * p1[0] - p1[1] * p0[0]) * p2[2] >=
         0.0f;
}

// Whether all 8 corners of the object's bounding box project strictly inside the clip window and lie
// beyond the near plane.
bool BoxInside(const Scene& scene, const Projection& projection, const float* box) {
  float minX = 1e8f, maxX = -1e8f, minY = 1e8f, maxY = -1e8f, minZ = 1e8f;
  for (uint32_t i = 0; i < BOX_CORNERS; ++i, box += 3) {
    float x, y;
    projection.Project(box[0], box[1], box[2], x, y);
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
    minZ = std::min(minZ, box[2]);
  }
  return scene.clipLeft < minX && maxX < scene.clipRight && scene.clipTop < minY && maxY < scene.clipBottom &&
         scene.nearClip < minZ;
}

// Projects the staged vertices straight to render pixels and commits them. A box that looks inside
// says nothing of points gone NaN (its min and max pass over them, as does every clip comparison):
// such a polygon is not committed, as the clipper commits none.
bool CommitDirect(Renderer& renderer, const Projection& projection, uint32_t count) {
  const float scaleX = renderer.rasterTarget->screenScaleX, scaleY = renderer.rasterTarget->screenScaleY;
  ScreenVertex* v = renderer.vertexCursor;
  for (uint32_t i = 0; i < count; ++i) {
    projection.Apply(v[i]);
    if (!std::isfinite(v[i].x) || !std::isfinite(v[i].y) || !std::isfinite(v[i].z)) return false;
    v[i].x *= scaleX;
    v[i].y = std::max(v[i].y * scaleY, 0.0f);
  }
  renderer.CommitStaged(count);
  return true;
}

// A stage's loaded texture coordinates of the polygon's corners, moved by the surface's offsets.
void StageTextureCoordinates(ScreenVertex* v, uint32_t count, const float* uv, const Surface& surface,
                             int stage) {
  const float uOffset = surface.uOffset[stage], vOffset = surface.vOffset[stage];
  for (uint32_t c = 0; c < count; ++c) {
    v[c].u[stage] = uv[2 * c] + uOffset;
    v[c].v[stage] = uv[2 * c + 1] + vOffset;
  }
}
}  // namespace

void Scene::DrawMesh(Entity& object, const float* points) {
  if (object.polygonCount == 0) return;
  Renderer& r = *static_cast<Renderer*>(renderer);
  const Projection projection(*this);
  const bool morphing = object.morphOn && object.morphAmount.value != 0.0f;
  const bool direct = !morphing && object.pointCount >= BOX_CORNERS &&
                      BoxInside(*this, projection, points + 3 * (object.pointCount - BOX_CORNERS));
  const float* faceNormals = r.faceNormalSrc;
  const float* cornerNormals = r.cornerNormalSrc;
  const Matrix3& rotation = object.cameraRotation;
  const float dissolve = object.dissolve.value;
  BeginMeshLighting(r);
  const SceneLights lights(*this);
  // Every polygon takes its number, drawn or not.
  const uint32_t firstNumber = trackPolygonCounter;
  trackPolygonCounter += object.polygonCount;
  for (uint32_t index = 0; index < object.polygonCount; ++index) {
    const MeshPolygon& polygon = object.polygons[index];
    const uint32_t number = firstNumber + index;
    if (hasOrderTrack && !OrderTrackAdmits(*this, number)) continue;
    const uint32_t* corners = polygon.corners;
    const uint32_t n = polygon.vertexCount;
    if (FacesAway(points + corners[0], points + corners[1], points + corners[2])) continue;
    if (!r.HasRoomFor(n)) continue;

    const Surface& surface = *polygon.surface;
    const uint32_t flags = surface.renderFlags;
    const uint32_t firstCorner = static_cast<uint32_t>(corners - object.corners);
    ScreenPolygon& staged = *r.polygonCursor;
    staged.vertexCount = n;
    staged.owner = &object;
    staged.surface = polygon.surface;
    staged.transparency =
        std::clamp((1.0f - surface.transparency) * dissolve + surface.transparency, 0.0f, 1.0f);
    staged.vertices = r.vertexCursor;
    staged.flatColour = 0;
    const bool blended = MeshPolygonBlended(surface, staged.transparency);
    if (flags & SURF_POLYCOLOUR) {
      float normal[3];
      RotateNormal(rotation, faceNormals + 3 * index, normal);
      LightSurfacePoint(r, *this, lights, surface, normal, points + corners[0]);
      staged.flatColour = r.litColour;
    }

    float depth = points[corners[0] + 2];
    ScreenVertex* v = staged.vertices;
    for (uint32_t c = 0; c < n; ++c) {
      const float* point = points + corners[c];
      v[c].x = point[0], v[c].y = point[1], v[c].z = point[2];
      depth = std::max(depth, point[2]);
    }
    const float* normals = cornerNormals + 3 * firstCorner;
    const auto stage = [&](int k) {
      if (flags & STAGE_RENDER_FLAG[k])
        StageTextureCoordinates(v, n, object.stageUV[k] + 2 * firstCorner, surface, k);
    };
    stage(STAGE_COLOUR), stage(STAGE_BUMP), stage(STAGE_TRANSPARENCY);
    if (flags & SURF_TEX1) {
      for (uint32_t c = 0; c < n; ++c) {
        float normal[3];
        RotateNormal(rotation, normals + 3 * c, normal);
        v[c].u[1] = surface.uOffset[1] + 0.5f * normal[0] + 0.5f;
        v[c].v[1] = surface.vOffset[1] + 0.5f * normal[1] + 0.5f;
      }
    }
    const bool highlight = surface.options & SURFOPT_HIGHLIGHT;
    if (flags & SURF_GOURAUD) {
      for (uint32_t c = 0; c < n; ++c) {
        LightMeshPoint(r, *this, lights, surface, rotation, normals + 3 * c, points, corners[c]);
        v[c].colour = r.litColour;
        if (highlight) v[c].specular = r.litSpecular;
      }
    } else if (highlight) {
      for (uint32_t c = 0; c < n; ++c) v[c].specular = r.litSpecular;
    }

    const bool committed = direct ? CommitDirect(r, projection, n) : r.ClipAndProject();
    if (committed && r.QueuePolygon(depth, blended) && commitListener)
      commitListener->MeshPolygonCommitted(number);
  }
}
