// Scene::UploadTextures and the default maps' upload: images become hardware textures once the device
// exists.

#include "content/upload_textures.h"

#include <initializer_list>

#include "content/render_context.h"
#include "content/scene.h"
#include "content/surface.h"
#include "content/texture_stage.h"
#include "images/tex_map.h"

namespace {
// Accepts a missing surface or one whose image failed to load.
void UploadStageZero(Surface* surface, const HardwareServices* services) {
  if (surface && surface->stageMap[STAGE_COLOUR]) surface->stageMap[STAGE_COLOUR]->Upload(services);
}
}  // namespace

void Scene::UploadTextures() {
  const HardwareServices* services = renderer ? renderer->hardware : nullptr;
  // An image loaded for several surfaces is listed once per load, so Upload can be called
  // repeatedly on the same map.
  for (TextureNode* node = sceneTextures; node; node = node->next)
    if (node->map) node->map->Upload(services);
  // The backdrop's image is its surface's own, made by QuickSetup, and so is not in sceneTextures.
  UploadStageZero(backdropSurface, services);
}

void UploadDefaultMaps(const RenderContext& renderer) {
  for (Surface* surface : {defaultFlareSurface, defaultSparkSurface, defaultSpriteSurface})
    UploadStageZero(surface, renderer.hardware);
  if (defaultEnvMap) defaultEnvMap->Upload(renderer.hardware);
}
