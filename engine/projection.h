#pragma once
// The perspective projection of camera-space points into the 640 x 480 layout: depth divided by the
// zoom, the result scaled by the scene's projection factors about the clip window's projection centre.

#include <cstdint>

#include "content/scene.h"
#include "engine/renderer.h"

// Largest staged polygon the clippers take: their rings of 1024 vertices leave room for the growth of
// the five cuts.
constexpr uint32_t MAX_CLIPPED_VERTICES = 1018;

struct Projection {
  float centreX, centreY, scaleX, scaleY, inverseZoom;

  explicit Projection(const Scene& scene)
      : centreX(scene.clipCentreX),
        centreY(scene.clipCentreY),
        scaleX(scene.projectionScaleX),
        scaleY(scene.projectionScaleY),
        inverseZoom(scene.inverseZoom) {}

  // Layout x and y of (x, y, z); z itself stays the camera depth.
  void Project(float x, float y, float z, float& screenX, float& screenY) const {
    const float w = 1.0f / (z * inverseZoom);
    screenX = centreX + w * x * scaleX;
    screenY = centreY + w * y * scaleY;
  }
  void Apply(ScreenVertex& v) const { Project(v.x, v.y, v.z, v.x, v.y); }
};
