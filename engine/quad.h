#pragma once
// Staging of the camera-facing quads that effects and point sprites draw: four corners offset from a
// camera-space centre at the centre's depth, stage-0 coordinates from the corners of a texture
// rectangle.

#include "engine/renderer.h"

// Offsets of the corners from the centre, in the order top-left, top-right, bottom-right, bottom-left
// of the texture.
struct QuadCorners {
  float dx[4], dy[4];
};

// An upright rectangle of half-sizes hx and hy.
inline QuadCorners UprightCorners(float hx, float hy) {
  return {{-hx, hx, hx, -hx}, {-hy, -hy, hy, hy}};
}

struct QuadTexture {
  float u0, v0, u1, v1;  // low and high corner
};
constexpr QuadTexture WHOLE_TEXTURE = {0.0f, 0.0f, 1.0f, 1.0f};

// Stages, clips and queues (always as blended, at the centre's depth) one quad with no owner. Nothing
// when the pools are full or the quad is clipped away.
void DrawCameraQuad(Renderer& renderer, Surface* surface, float transparency, uint32_t flatColour,
                    const float centre[3], const QuadCorners& corners, const QuadTexture& texture);
