#pragma once
// The part of the renderer that content loading needs: the render mode (images are converted for it),
// the image cache shared by all scenes, and the scene being built or played. The engine's Renderer
// derives from this record, so content code can reach these without depending on the engine.

#include <cstdint>

#include "images/tex_map.h"

struct Scene;

enum RenderMode : int32_t { RENDER_SOFTWARE = 0, RENDER_HARDWARE = 1 };

struct RenderContext {
  int32_t mode = RENDER_SOFTWARE;
  TextureList textureList;
  Scene* currentScene = nullptr;
};
