// A loaded scene's images and stage settings made again for the other rasterizer, from what each
// surface was made from, so that a previewer switches at the frame it shows.

#include <algorithm>
#include <vector>

#include "content/entity.h"
#include "content/render_context.h"
#include "content/scene.h"
#include "content/surface_reader.h"
#include "content/texture_stage.h"
#include "images/tex_map.h"

namespace {
// The stages whose corner coordinates the load made for the surfaces that draw them.
constexpr uint32_t STATIC_STAGE_FLAGS = SURF_TEX0 | SURF_OFFSETMAP | SURF_TRANSMAP;

uint8_t StageCount(uint32_t renderFlags) {
  uint8_t count = 0;
  for (uint32_t flag : STAGE_RENDER_FLAG) count += (renderFlags & flag) != 0;
  return count;
}

// The cache nodes whose image no scene holds any more: each switch would leave another of them.
void DropEmptyCacheNodes(TextureList& list) {
  for (TextureNode** link = &list.head; *link;) {
    TextureNode* node = *link;
    if (node->map) {
      link = &node->next;
      continue;
    }
    *link = node->next;
    delete node;
  }
}
}  // namespace

void ConvertSceneImages(Scene& scene) {
  if (!scene.renderer) return;
  ReleaseSceneTextures(scene);
  DropEmptyCacheNodes(scene.renderer->textureList);
  scene.textureCount = 0;
  // In the order the load read them, so that the images come into the cache as a load brings them.
  std::vector<Surface*> surfaces;
  for (Surface* surface = scene.surfaceList; surface; surface = surface->next)
    if (surface->request.fromChunk) surfaces.push_back(surface);
  uint32_t changedStages = 0;
  for (auto it = surfaces.rbegin(); it != surfaces.rend(); ++it) {
    Surface* surface = *it;
    const uint32_t before = surface->renderFlags;
    std::fill_n(surface->stageMap, STAGE_COUNT, nullptr);
    SettleSurface(scene, *surface);
    surface->stageCount = StageCount(surface->renderFlags);
    changedStages |= (before ^ surface->renderFlags) & STATIC_STAGE_FLAGS;
  }
  for (uint32_t slot = 0; slot <= scene.entityCount && slot < MAX_ENTITY_SLOTS; ++slot) {
    Entity* light = scene.entities[slot];
    if (!light || light->kind != ENTITY_LIGHT || !light->flareSurface ||
        light->flareSurface == defaultFlareSurface)
      continue;
    Surface& flare = *light->flareSurface;
    flare.stageMap[STAGE_COLOUR] = nullptr;
    flare.options = flare.request.options;
    LoadTextureStage(scene, flare.request.stageImage[STAGE_COLOUR], STAGE_COLOUR, flare);
  }
  if (scene.backdropSurface) RemakeOwnStageImage(*scene.backdropSurface, *scene.renderer);
  // A stage the other rasterizer draws on surfaces where this one did not (the bump map's) needs the
  // corner coordinates the load makes only for the surfaces that draw it.
  if (changedStages)
    for (uint32_t slot = 1; slot <= scene.entityCount && slot < MAX_ENTITY_SLOTS; ++slot)
      if (Entity* object = scene.entities[slot];
          object && (object->kind == ENTITY_OBJECT || object->kind == ENTITY_SPARKS))
        GenerateStageUVs(*object);
}
