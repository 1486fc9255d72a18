#pragma once
// A TexMap is one decoded image prepared for one render mode: for the software fillers a 32-bit texel
// array 256 texels per row (or addressed through a row table), for the hardware device a power-of-two
// texture. This header also holds the conversions for each mode, the resampling filter and the derived
// tables (transmission/opacity bytes, the offset map of bump stages).
//
// Every array is allocated with new[] and owned by its TexMap; Release frees them all.

#include <cstddef>
#include <cstdint>

struct Renderer;           // engine/, opaque here
struct DirectDrawSurface;  // the hardware texture surface of the device layer (display/)
struct TextureNode;
struct HardwareServices;  // images/hardware_services.h

enum TexMapVariant : uint32_t {
  TEXMAP_NEGATIVE = 1,   // red, green and blue were inverted
  TEXMAP_ROW_TABLE = 2,  // rowStart addresses the rows; the texels keep their decoded size
  // Uses that prepare one image differently, so that each gets its own cache entry:
  TEXMAP_TRANSPARENCY = 4,   // a transparency stage: uploaded as alpha only
  TEXMAP_REPEAT_U = 8,       // software: resampled to 256 columns to repeat across
  TEXMAP_REPEAT_V = 16,      // software: resampled to 256 rows to repeat down
  TEXMAP_MERGED_ALPHA = 32,  // hardware: carries alphaSource's transparency as its alpha
};

struct TexMap {
  char* name = nullptr;  // owned copy of the image's name, its extension lower-cased
  uint16_t width = 0, height = 0, rowLength = 0;
  uint32_t* texels = nullptr;       // 0x00RRGGBB, rowLength per row
  uint16_t storedRows = 0;          // rows the arrays hold: height, or 256 for a wrapped software texture
  uint16_t* offsets = nullptr;      // offset map: one texel-index distance per texel
  uint8_t* transmission = nullptr;  // luminance per texel, rowLength per row
  uint8_t* opacity = nullptr;       // 255 - transmission
  TexMap* alphaSource = nullptr;    // a transparency map merged into this texture's alpha
  uint32_t* rowStart = nullptr;     // height + 1 entries: index of each row's first texel
  uint32_t variant = 0;             // TexMapVariant bits; part of the cache key
  uint32_t refCount = 0;            // references from scenes' texture lists
  TextureNode* cacheLink = nullptr;
  Renderer* renderer = nullptr;
  DirectDrawSurface* d3dTexture = nullptr;
  void (*releaseTexture)(DirectDrawSurface* surface) = nullptr;  // how d3dTexture goes back; none: kept

  // Rows every per-texel array holds (a hand-made map that leaves storedRows 0 holds its height).
  uint32_t StoredRows() const { return storedRows > height ? storedRows : height; }
  // Filters the texels to newWidth x newHeight, newRowLength texels per row (the rest of each row is 0).
  // Needs BuildMulTable. Nothing happens when all three already match.
  void Resample(uint32_t newWidth, uint32_t newHeight, uint32_t newRowLength);
  // Releases the hardware texture and frees every array and the name; the record itself belongs to
  // whoever created it. Safe to call twice.
  void Release();
  // Creates the hardware texture through the display's services (images/texture_upload.h) and frees the
  // texels; true at once when it exists already, false without services or when the device makes none.
  bool Upload(const HardwareServices* services);
};

struct TextureNode {  // a node of the renderer's textureList and of a scene's sceneTextures
  TexMap* map = nullptr;
  TextureNode* next = nullptr;
};

struct TextureLimits {  // the chosen device's texture size limits
  uint32_t minWidth = 1, minHeight = 1, maxWidth = 256, maxHeight = 256;
};

struct TextureList {            // the renderer's shared image cache
  TextureNode* head = nullptr;  // newest first; a node whose image was destroyed holds map == nullptr
  TextureLimits limits;         // used by ConvertForHardware

  // Releases and frees every image and every node: the cache empty, as when the show ends.
  void Release();
};

// What a surface's stage asks of the conversion, copied from the Surface by the caller. wrapU/wrapV 2
// means the texture repeats in that direction.
struct StageConversion {
  bool negativeImage = false;
  int32_t wrapU = 0, wrapV = 0;
  bool bigTexture = false;  // the surface's SURFOPT_BIGTEXTURE
};

constexpr int32_t WRAP_REPEAT = 2;
constexpr uint32_t SOFTWARE_ROW_LENGTH = 256;  // the fillers wrap texel indices with a mask

// Negative image, then a row table for big textures (clearing stage.bigTexture when the image fits in
// 256 x 256, so the caller can clear the surface's option) or the resample to 256 texels per row.
void ConvertForSoftware(TexMap& map, StageConversion& stage);
// Negative image, then the resample to the power-of-two size within the device's limits.
void ConvertForHardware(TexMap& map, const StageConversion& stage, const TextureLimits& limits);
// transmission (BT.709 luminance) and opacity (255 - luminance), built once.
void BuildTransparency(TexMap& map);
// offsets of a bump stage, built once: the smoothed height gradient as texel-index distances.
void BuildOffsetMap(TexMap& map);
