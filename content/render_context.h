#pragma once
// The part of the renderer that content loading needs: the render mode (images are converted for it),
// the image cache shared by all scenes, the scene being built or played, and the hardware display's
// services (textures are uploaded and fog switched on with them). The engine's Renderer derives from
// this record, so content code can reach these without depending on the engine.

#include <cstdint>

#include "content/render_mode.h"
#include "images/hardware_services.h"
#include "images/tex_map.h"

struct Scene;

struct RenderContext {
  int32_t mode = RENDER_SOFTWARE;
  TextureList textureList;
  Scene* currentScene = nullptr;
  const HardwareServices* hardware = nullptr;  // none: nothing uploads, no hardware fog
};
