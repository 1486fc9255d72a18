/*
 * Builds the quad in place in the renderer's pools and commits it only if clipping leaves
 * something, so a rejected quad uses up no pool space.
 */
#include "engine/quad.h"

void DrawCameraQuad(Renderer& renderer, Surface* surface, float transparency, uint32_t flatColour,
                    const float centre[3], const QuadCorners& corners, const QuadTexture& texture) {
  // Clipping may add five vertices, so a quad needs nine free vertex slots, not four.
  if (!renderer.HasRoomFor(4)) return;
  ScreenPolygon& staged = *renderer.polygonCursor;
  staged.vertexCount = 4;
  staged.owner = nullptr;
  staged.surface = surface;
  staged.transparency = transparency;
  staged.vertices = renderer.vertexCursor;
  staged.flatColour = flatColour;
  const float us[4] = {texture.u0, texture.u1, texture.u1, texture.u0};
  const float vs[4] = {texture.v0, texture.v0, texture.v1, texture.v1};
  for (int i = 0; i < 4; ++i) {
    ScreenVertex& v = staged.vertices[i];
    v.x = centre[0] + corners.dx[i];
    v.y = centre[1] + corners.dy[i];
    v.z = centre[2];
    v.u[0] = us[i];
    v.v[0] = vs[i];
  }
  if (renderer.ClipAndProject()) renderer.QueuePolygon(centre[2], true);
}
