// Renderer::DrawPointSprites: objects whose polygonSize is not 1 are drawn as one square sprite of the
// flare image around each of their points instead of as a mesh.

#include "content/scene.h"
#include "content/texture_stage.h"
#include "engine/quad.h"
#include "engine/renderer.h"

void Renderer::DrawPointSprites(Entity& object, const float* points) {
  if (object.pointCount <= BOX_CORNERS) return;
  const float half = object.polygonSize.value * currentScene->worldScale * 0.45f;
  const uint32_t count = object.pointCount - BOX_CORNERS;  // the box corners are not drawn
  for (uint32_t i = 0; i < count; ++i)
    DrawCameraQuad(*this, defaultSpriteSurface, object.dissolve.value, 0, points + 3 * i,
                   UprightCorners(half, half), WHOLE_TEXTURE);
}
