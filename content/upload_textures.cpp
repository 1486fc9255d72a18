// Scene::UploadTextures: the scene's images become hardware textures once the device exists.

#include "content/scene.h"
#include "content/surface.h"
#include "images/tex_map.h"

void Scene::UploadTextures() {
  for (TextureNode* node = sceneTextures; node; node = node->next)
    if (node->map) node->map->Upload();
  if (backdropSurface && backdropSurface->stageMap[0]) backdropSurface->stageMap[0]->Upload();
}
