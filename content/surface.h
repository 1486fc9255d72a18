#pragma once
// A Surface is the material of a set of polygons: colour and lighting coefficients, a smoothing angle,
// four texture stages with their projections, and two flag words that tell the renderer how to light,
// texture and blend the polygons. The stages have fixed roles: 0 colour, 1 environment (reflection),
// 2 bump (an offset map into stage 1, software only), 3 transparency.
//
// Surfaces belong to the scene that created them (its surfaceList) or, for the shared defaults, to
// LoadDefaultMaps / FreeDefaultMaps. TexMaps in stageMap are shared through the renderer's image cache
// and are not owned by the surface, except the one Surface::QuickSetup decodes into stageMap[0].

#include <cstdint>

struct TexMap;
struct RenderContext;

// renderFlags bits.
enum SurfaceRenderFlag : uint32_t {
  SURF_SOLID = 0x0001,        // nothing else set: flat colour, unlit
  SURF_TEX0 = 0x0002,         // colour texture (stage 0)
  SURF_POLYCOLOUR = 0x0004,   // flat per-polygon lighting
  SURF_GOURAUD = 0x0008,      // per-corner lighting
  SURF_OFFSETMAP = 0x0010,    // bump texture (stage 2) offsetting the environment map
  SURF_PERSPECTIVE = 0x0040,  // perspective-correct stage 0
  SURF_ADDITIVE = 0x0080,     // added to the frame instead of replacing it
  SURF_CHROMA = 0x0100,       // chroma-keyed colour texture
  SURF_TEX1 = 0x0400,         // environment map (stage 1)
  SURF_TRANSMAP = 0x1000,     // transparency texture (stage 3)
};

// options bits.
enum SurfaceOption : uint32_t {
  SURFOPT_HIGHLIGHT = 0x0001,   // specular highlight pass
  SURFOPT_ZBUFFER = 0x0002,     // drawn with the depth buffer
  SURFOPT_BIGTEXTURE = 0x0004,  // software: the image keeps its size, addressed through a row table
  SURFOPT_FOREMOST = 0x0008,    // drawn in front of everything else
  SURFOPT_TEXALPHA = 0x0010,    // stage 3 merged into the stage-0 image's alpha (hardware)
  SURFOPT_PROCEDURAL = 0x0020,  // stage 0 is a procedural type shown through a default image
  SURFOPT_NOZWRITE = 0x0080,    // the backdrop: never writes depth
  SURFOPT_TEX1ADD = 0x0200,     // the environment map is added, not multiplied
};

// normalNeeds bits, on a Surface and ORed into the Entity that uses it.
enum NormalNeed : uint32_t {
  NEED_FACE_NORMALS = 1,    // flat lighting
  NEED_CORNER_NORMALS = 2,  // smooth lighting, environment mapping
  NEED_AXIS_NORMALS = 8,    // entity only: a cubic or procedural projection picks its axis per polygon
};

enum TextureStage : int32_t {
  STAGE_COLOUR = 0,
  STAGE_ENVIRONMENT = 1,
  STAGE_BUMP = 2,
  STAGE_TRANSPARENCY = 3,
};
constexpr int32_t STAGE_COUNT = 4;
// The renderFlags bit that switches each stage on.
constexpr uint32_t STAGE_RENDER_FLAG[STAGE_COUNT] = {SURF_TEX0, SURF_TEX1, SURF_OFFSETMAP, SURF_TRANSMAP};

enum TextureProjection : int32_t {
  PROJECTION_PLANAR = 0,
  PROJECTION_CUBIC = 1,
  PROJECTION_CYLINDRICAL = 2,
  PROJECTION_SPHERICAL = 3,
};

enum TextureAxis : uint8_t { AXIS_X = 1, AXIS_Y = 2, AXIS_Z = 4 };

// What a surface was made from, before the rules that depend on the rasterizer: from it the surface is
// made again for the other one without the scene being read again (texture_stage.h).
constexpr uint32_t SURFACE_IMAGE_NAME_SIZE = 256;
struct SurfaceRequest {
  bool fromChunk = false;  // read from a SURF chunk, whose rules settle the rest (surface_reader.h)
  uint32_t renderFlags = 0, options = 0;      // as asked, before the rules
  bool noLight = false, wideTexture = false;  // the [NOLIGHT] and [WM] name tags
  uint8_t stageEnabled[STAGE_COUNT] = {};
  // The image each stage names as written, "" for none; stage 0 also holds the image of QuickSetup and
  // of a light's own flare.
  char stageImage[STAGE_COUNT][SURFACE_IMAGE_NAME_SIZE] = {};
};

// The light-mask bytes cover the first lights of a scene only.
constexpr uint32_t MASKABLE_LIGHTS = 9;

struct Surface {
  char* name = nullptr;  // owned copy (new[])
  uint32_t renderFlags = 0;
  uint32_t options = 0;
  uint8_t stageCount = 0;         // stage bits set in renderFlags, counted once the scene is loaded
  uint8_t surfaceColour[4] = {};  // blue, green, red, 0: reads as 0x00RRGGBB
  uint8_t luminosity = 0;         // 0..255
  float transparency = 0.0f;      // 0 opaque .. 1 invisible
  float diffuse = 0.0f;
  float specular = 0.0f;
  float glossiness = 0.0f;
  uint32_t glow = 0;         // the GLOW value as stored (IEEE single bits)
  float smoothCos = 0.0f;    // cosine of the smoothing angle; -1 smooths everything
  uint32_t normalNeeds = 0;  // NormalNeed bits
  Surface* next = nullptr;   // link of the scene's surfaceList
  uint8_t stageEnabled[STAGE_COUNT] = {};
  TexMap* stageMap[STAGE_COUNT] = {};
  int32_t projection[STAGE_COUNT] = {};  // TextureProjection
  uint8_t axis[STAGE_COUNT] = {};        // TextureAxis bits
  uint16_t wrapU[STAGE_COUNT] = {};      // 2 = repeat
  uint16_t wrapV[STAGE_COUNT] = {};
  float textureSize[STAGE_COUNT][3] = {};
  float textureCentre[STAGE_COUNT][3] = {};
  float textureVelocity[STAGE_COUNT][3] = {};  // per frame, advances uOffset / vOffset
  uint8_t negativeImage[STAGE_COUNT] = {};
  uint8_t pixelBlend[STAGE_COUNT] = {};
  float uOffset[STAGE_COUNT] = {};
  float vOffset[STAGE_COUNT] = {};
  uint32_t lightMask = 0;                         // bit 0: only the lights marked below light the surface
  uint8_t lightMaskLights[MASKABLE_LIGHTS] = {};  // [i] marks the scene's light i + 1
  SurfaceRequest request;

  // Whether the scene's light number `light` (1-based, in slot order) lights this surface. A masked
  // surface has marks for lights 1..9 only, so lights beyond the ninth never light it.
  bool LitBy(uint32_t light) const {
    if (!(lightMask & 1)) return true;
    return light >= 1 && light <= MASKABLE_LIGHTS && lightMaskLights[light - 1] != 0;
  }

  // Sets both flag words and, when an image is named and SURF_TEX0 or SURF_TEX1 is set, decodes it
  // (outside the image cache) into stageMap[0], converted for the renderer's mode. Returns 0 on success,
  // 3 when the image does not decode, 5 when no TexMap can be created; on failure both texture bits
  // are cleared and a message is shown.
  int32_t QuickSetup(const char* imageName, uint32_t newRenderFlags, uint32_t newOptions,
                     const RenderContext& renderer);
};

// Frees the surface's name and, when it was set up by QuickSetup, its own stage-0 TexMap; then the
// record. Images of the cache are left to their reference counts.
void ReleaseSurface(Surface* surface, bool ownsStageMap);
