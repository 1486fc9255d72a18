#pragma once
// Texture images of surfaces: LoadTextureStage finds a stage's image in the renderer's cache (by name
// and variant) or decodes and converts it; the shared default surfaces and images are made once by
// LoadDefaultMaps. A default image that cannot be decoded leaves its surface without texture (and
// defaultEnvMap empty), so the show still runs.

#include <cstdint>

#include "content/surface.h"

struct Scene;
struct TexMap;
struct RenderContext;

// Data-file keys of the default images.
inline constexpr const char* FLARE_IMAGE = "d:\\devellop\\vrn_pics\\flare.jpg";
inline constexpr const char* SPARK_IMAGE = "d:\\devellop\\vrn_pics\\spark.jpg";
inline constexpr const char* ENVIRONMENT_IMAGE = "d:\\devellop\\vrn_pics\\defaultevmap.jpg";
inline constexpr const char* FRACTAL_NOISE_IMAGE = "d:\\devellop\\vrn_pics\\fractalnoise.jpg";
inline constexpr const char* CRUMPLE_IMAGE = "d:\\devellop\\vrn_pics\\crumple.jpg";

extern Surface* defaultFlareSurface;   // flare image, SURF_TEX0 | SURF_POLYCOLOUR | SURF_ADDITIVE
extern Surface* defaultSparkSurface;   // spark image, SURF_TEX0 | SURF_ADDITIVE
extern Surface* defaultSpriteSurface;  // flare image, SURF_TEX0 | SURF_ADDITIVE
extern TexMap* defaultEnvMap;          // decoded only; nullptr when the image is missing

void LoadDefaultMaps(RenderContext& renderer);
void FreeDefaultMaps();
// The default maps' images made again for the renderer's mode, in their records: the surfaces and the
// environment map stay where the scenes point at them.
void ConvertDefaultMaps(const RenderContext& renderer);

// The scene's images, stage settings included, made again for its renderer's mode after that changed:
// what a load in that mode would have made, from the surfaces' requests, without the scene being read
// again. The default maps must be converted first (their environment image goes onto surfaces). Clock,
// motion, particles and texture scrolling stay as they are. Every scene sharing the renderer's image
// cache must be converted with it.
void ConvertSceneImages(Scene& scene);

// Gives back the scene's references to images of the cache, freeing those no scene holds any more.
void ReleaseSceneTextures(Scene& scene);

// The stage-0 image a surface decoded for itself (QuickSetup): freed, or made again from its request
// for the renderer's mode (QuickSetup's result).
void ReleaseOwnStageImage(Surface& surface);
int32_t RemakeOwnStageImage(Surface& surface, const RenderContext& renderer);

// The stage's image for `surface`, shared through scene.renderer's cache; stored in
// surface.stageMap[stage] and referenced from scene.sceneTextures. nullptr (after the
// "TEXLOAD Report (warning)" message) when the image cannot be decoded, or when stage is negative.
// With `alphaSource` (a hardware colour stage merging a transparency stage), the image is a texture of
// its own that takes the source, resampled to its size, as its alpha.
TexMap* LoadTextureStage(Scene& scene, const char* imageName, int32_t stage, Surface& surface,
                         TexMap* alphaSource = nullptr);

// The full name of a content file: a name whose second character is not ':' is relative to the
// content directory, which is empty here, so names stay as written.
void ResolveContentName(const char* name, char* fullName);
