/*
 * Finds, decodes and converts the images of surfaces' texture stages, and keeps the shared default
 * surfaces. LoadTextureStage takes a matching image from the renderer's cache list or decodes a
 * new one into it; each successful load adds one reference and one node to the scene's list, and
 * ReleaseSceneTextures gives both back, so the two must stay in step. QuickSetup works outside the
 * cache: its stage-0 image belongs to the one surface, is not counted, and can be remade from the
 * request stored beside it. The default surfaces are built that way.
 */
#include "content/texture_stage.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>

#include "archive/data_archive.h"
#include "content/render_context.h"
#include "content/scene.h"
#include "images/image_decoder.h"
#include "images/tex_map.h"
#include "platform/message_box.h"  // a headless seam (no SDL): the player installs the real box

// All four pointers are null before LoadDefaultMaps and again after FreeDefaultMaps, so the loops
// over them have to allow for null.
Surface* defaultFlareSurface = nullptr;
Surface* defaultSparkSurface = nullptr;
Surface* defaultSpriteSurface = nullptr;
TexMap* defaultEnvMap = nullptr;

namespace {
// The default flare surface's option word carries a bit that no drawing stage reads.
constexpr uint32_t FLARE_OPTIONS = 0x40;

// Converts a freshly decoded stage image for the renderer's mode with the stage's settings. In software
// an image that fits 256 x 256 needs no row table, so the surface drops SURFOPT_BIGTEXTURE.
void ConvertStage(TexMap& map, Surface& surface, int32_t stage, const RenderContext& renderer) {
  StageConversion conversion;
  conversion.negativeImage = surface.negativeImage[stage] != 0;
  conversion.wrapU = surface.wrapU[stage];
  conversion.wrapV = surface.wrapV[stage];
  conversion.bigTexture = (surface.options & SURFOPT_BIGTEXTURE) != 0;
  if (renderer.mode == RENDER_HARDWARE) {
    ConvertForHardware(map, conversion, renderer.textureList.limits);
    // Returning here leaves SURFOPT_BIGTEXTURE as it was; only the software conversion can
    // withdraw it.
    return;
  }
  ConvertForSoftware(map, conversion);
  if (!conversion.bigTexture) surface.options &= ~SURFOPT_BIGTEXTURE;
}

// Puts the new node in front, so straight after the call `head` is the node that holds `map`.
// LoadTextureStage relies on this for cacheLink.
void PushNode(TextureNode*& head, TexMap* map) {
  head = new TextureNode{map, head};
}

Surface* MakeDefaultSurface(const char* image, uint32_t renderFlags, uint32_t options,
                            const RenderContext& renderer) {
  Surface* surface = new Surface();
  surface->QuickSetup(image, renderFlags, options, renderer);
  return surface;
}
}  // namespace

// `fullName` must have room for 256 bytes: longer names are cut to 255 characters and the
// terminator. A null name gives an empty string.
void ResolveContentName(const char* name, char* fullName) {
  std::snprintf(fullName, 256, "%s", name ? name : "");
}

namespace {
// The cache key's variant: how the stage prepares its image. Besides the conversion's own flags, a
// transparency stage, a repeat in software and a merged alpha each make a different texture of the
// same image, so they must not meet one another's.
uint32_t StageVariant(const Surface& surface, int32_t stage, const RenderContext& renderer,
                      const TexMap* alphaSource) {
  uint32_t variant = 0;
  if (surface.options & SURFOPT_BIGTEXTURE) variant |= TEXMAP_ROW_TABLE;
  if (surface.negativeImage[stage]) variant |= TEXMAP_NEGATIVE;
  if (stage == STAGE_TRANSPARENCY) variant |= TEXMAP_TRANSPARENCY;
  if (alphaSource) variant |= TEXMAP_MERGED_ALPHA;
  // Wrap modes count only for software images without a row table. In hardware, two stages that
  // differ only in wrapping ask for the same variant and can share one texture.
  if (renderer.mode != RENDER_HARDWARE && !(variant & TEXMAP_ROW_TABLE)) {
    if (surface.wrapU[stage] == WRAP_REPEAT) variant |= TEXMAP_REPEAT_U;
    if (surface.wrapV[stage] == WRAP_REPEAT) variant |= TEXMAP_REPEAT_V;
  }
  return variant;
}

// The variant bits that come from how a stage uses the image. LoadTextureStage adds them after the
// conversion; the row-table and negative bits are left as the map has them by then.
constexpr uint32_t USE_VARIANTS =
    TEXMAP_TRANSPARENCY | TEXMAP_REPEAT_U | TEXMAP_REPEAT_V | TEXMAP_MERGED_ALPHA;
}  // namespace

TexMap* LoadTextureStage(Scene& scene, const char* imageName, int32_t stage, Surface& surface,
                         TexMap* alphaSource) {
  if (stage < 0 || stage >= STAGE_COUNT || !scene.renderer) return nullptr;
  RenderContext& renderer = *scene.renderer;
  char fullName[256], key[256];
  ResolveContentName(imageName, fullName);
  // The file is opened by the name as written; cached TexMaps carry it with the extension lower-cased.
  std::memcpy(key, fullName, sizeof key);
  ImageTypeFromName(key);
  const uint32_t variant = StageVariant(surface, stage, renderer, alphaSource);
  for (TextureNode* node = renderer.textureList.head; node; node = node->next) {
    TexMap* map = node->map;
    // A node without a map is one whose image ReleaseSceneTextures has freed. The alpha source is
    // compared by address, so the same colour image merged with two different sources gives two
    // textures.
    if (!map || !map->name || map->variant != variant || map->alphaSource != alphaSource ||
        std::strcmp(map->name, key) != 0)
      continue;
    surface.stageMap[stage] = map;
    ++map->refCount;
    // A hit adds a node even if the scene already lists this image: three surfaces using it add
    // three nodes and three references, which ReleaseSceneTextures takes off one by one.
    PushNode(scene.sceneTextures, map);
    return map;
  }

  TexMap* map = new TexMap();
  if (!GENERIC::DecodeBuffer(*map, fullName)) {
    char message[320];
    std::snprintf(message, sizeof message, "Could not access file '%s'! Texture stage disabled...", fullName);
    ShowMessageBox(message, "TEXLOAD Report (warning)");
    const FileProblem problem = DiagnoseImageFile(fullName);
    if (problem != FILE_READABLE) {
      std::snprintf(message, sizeof message, "LoadTextureStage(): image '%s' is %s", fullName,
                    FileProblemText(problem));
      LogWarning(message);
    }
    // The map is in neither list yet and has no references, so it can be deleted directly;
    // surface.stageMap is left untouched.
    map->Release();
    delete map;
    return nullptr;
  }
  PushNode(renderer.textureList.head, map);
  // Remembers the cache node, so that ReleaseSceneTextures can empty it without searching the
  // list.
  map->cacheLink = renderer.textureList.head;
  PushNode(scene.sceneTextures, map);
  ConvertStage(*map, surface, stage, renderer);
  map->variant |= variant & USE_VARIANTS;
  if (alphaSource) {
    map->alphaSource = alphaSource;
    // Done after ConvertStage, so that the source is brought to the size of the converted image.
    alphaSource->Resample(map->width, map->height, map->width);
    BuildTransparency(*alphaSource);
  }
  surface.stageMap[stage] = map;
  ++scene.textureCount;
  ++map->refCount;
  return map;
}

int32_t Surface::QuickSetup(const char* imageName, uint32_t newRenderFlags, uint32_t newOptions,
                            const RenderContext& renderer) {
  // The flags are stored twice. The surface's own may be changed below, by a failed decode or by
  // the conversion, while the request keeps what was asked for. An image already in stageMap is
  // not freed here; RemakeOwnStageImage releases it first.
  renderFlags = newRenderFlags;
  options = newOptions;
  request.renderFlags = newRenderFlags;
  request.options = newOptions;
  // RemakeOwnStageImage passes the request's own buffer as the name, and snprintf must not copy a
  // buffer onto itself.
  if (imageName != request.stageImage[STAGE_COLOUR])
    std::snprintf(request.stageImage[STAGE_COLOUR], SURFACE_IMAGE_NAME_SIZE, "%s",
                  imageName ? imageName : "");
  if (!imageName || !(renderFlags & (SURF_TEX0 | SURF_TEX1))) return 0;
  TexMap* map = new (std::nothrow) TexMap();
  stageMap[STAGE_COLOUR] = map;
  if (!map) {
    ShowMessageBox("Not enough memory to create TexMap instance", "Surface::QuickSetup (error)");
    renderFlags &= ~(SURF_TEX0 | SURF_TEX1);
    return 5;
  }
  if (!GENERIC::DecodeBuffer(*map, imageName)) {
    ShowMessageBox("File not found!", "Surface::QuickSetup (warning)");
    const FileProblem problem = DiagnoseImageFile(imageName);
    char text[400];
    std::snprintf(text, sizeof text, "Surface::QuickSetup(): image '%s' is %s", imageName,
                  problem == FILE_READABLE ? "not an image its decoders read" : FileProblemText(problem));
    LogWarning(text);
    map->Release();
    delete map;
    stageMap[STAGE_COLOUR] = nullptr;
    // Without an image the surface must not claim a texture. The request still has the flags, so a
    // later remake tries again.
    renderFlags &= ~(SURF_TEX0 | SURF_TEX1);
    return 3;
  }
  ConvertStage(*map, *this, STAGE_COLOUR, renderer);
  return 0;
}

// Pass `ownsStageMap` only for an image made by QuickSetup. One from the cache is shared and
// counted, and deleting it here would leave the other holders with a dead pointer.
void ReleaseSurface(Surface* surface, bool ownsStageMap) {
  if (!surface) return;
  delete[] surface->name;
  if (ownsStageMap) ReleaseOwnStageImage(*surface);
  delete surface;
}

void ReleaseOwnStageImage(Surface& surface) {
  if (TexMap* map = surface.stageMap[STAGE_COLOUR]) {
    map->Release();
    delete map;
    surface.stageMap[STAGE_COLOUR] = nullptr;
  }
}

int32_t RemakeOwnStageImage(Surface& surface, const RenderContext& renderer) {
  ReleaseOwnStageImage(surface);
  const SurfaceRequest& request = surface.request;
  // An empty stored name goes in as null, which makes QuickSetup return 0 without decoding
  // anything.
  return surface.QuickSetup(request.stageImage[STAGE_COLOUR][0] ? request.stageImage[STAGE_COLOUR] : nullptr,
                            request.renderFlags, request.options, renderer);
}

void ReleaseSceneTextures(Scene& scene) {
  for (TextureNode* node = scene.sceneTextures; node;) {
    TextureNode* next = node->next;
    if (TexMap* map = node->map; map && --map->refCount == 0) {
      if (map->cacheLink) map->cacheLink->map = nullptr;  // the cache node stays, holding none
      map->Release();
      delete map;
    }
    delete node;
    node = next;
  }
  // Surfaces may still point at freed images through stageMap; ConvertSceneImages clears those
  // entries after this call.
  scene.sceneTextures = nullptr;
}

namespace {
// The default environment image, decoded only: nullptr when it cannot be.
TexMap* DecodeEnvironmentImage(TexMap* map) {
  // Takes over `map`: on failure it is deleted, so callers must replace their pointer with the
  // result.
  if (GENERIC::DecodeBuffer(*map, ENVIRONMENT_IMAGE)) return map;
  map->Release();
  delete map;
  return nullptr;
}
}  // namespace

void LoadDefaultMaps(RenderContext& renderer) {
  // Makes a repeated call replace the old defaults instead of leaking them.
  FreeDefaultMaps();
  defaultFlareSurface =
      MakeDefaultSurface(FLARE_IMAGE, SURF_TEX0 | SURF_POLYCOLOUR | SURF_ADDITIVE, FLARE_OPTIONS, renderer);
  defaultSparkSurface = MakeDefaultSurface(SPARK_IMAGE, SURF_TEX0 | SURF_ADDITIVE, 0, renderer);
  defaultSpriteSurface = MakeDefaultSurface(FLARE_IMAGE, SURF_TEX0 | SURF_ADDITIVE, 0, renderer);
  defaultEnvMap = DecodeEnvironmentImage(new TexMap());
}

void ConvertDefaultMaps(const RenderContext& renderer) {
  for (Surface* surface : {defaultFlareSurface, defaultSparkSurface, defaultSpriteSurface})
    if (surface) RemakeOwnStageImage(*surface, renderer);
  if (defaultEnvMap) {
    defaultEnvMap->Release();
    // Decodes into the same record, so pointers to it stay good when the decode succeeds. No
    // conversion follows.
    defaultEnvMap = DecodeEnvironmentImage(defaultEnvMap);
  }
}

void FreeDefaultMaps() {
  // Goes through the addresses of the globals so that each can be set to null after its surface is
  // released.
  for (Surface** surface : {&defaultFlareSurface, &defaultSparkSurface, &defaultSpriteSurface}) {
    ReleaseSurface(*surface, true);
    *surface = nullptr;
  }
  if (defaultEnvMap) {
    defaultEnvMap->Release();
    delete defaultEnvMap;
    defaultEnvMap = nullptr;
  }
}
