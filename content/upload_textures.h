#pragma once
// Hardware mode: the shared default images become device textures once the device exists (the scenes'
// own go with Scene::UploadTextures).

struct RenderContext;

// The stage-0 images of the flare, spark and sprite surfaces and the default environment map, through
// the renderer's hardware services.
void UploadDefaultMaps(const RenderContext& renderer);
