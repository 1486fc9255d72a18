// Scene::UploadTextures and the default maps' upload: images become hardware textures once the device
// exists.

#include "content/upload_textures.h"

#include <initializer_list>

#include "content/scene.h"
#include "content/surface.h"
#include "content/texture_stage.h"
#include "images/tex_map.h"

namespace {
void UploadStageZero(Surface* surface) {
  if (surface && surface->stageMap[STAGE_COLOUR]) surface->stageMap[STAGE_COLOUR]->Upload();
}
}  // namespace

void Scene::UploadTextures() {
  for (TextureNode* node = sceneTextures; node; node = node->next)
    if (node->map) node->map->Upload();
  UploadStageZero(backdropSurface);
}

void UploadDefaultMaps() {
  for (Surface* surface : {defaultFlareSurface, defaultSparkSurface, defaultSpriteSurface})
    UploadStageZero(surface);
  if (defaultEnvMap) defaultEnvMap->Upload();
}
