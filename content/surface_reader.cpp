#include "content/surface_reader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "content/entity.h"
#include "content/scene.h"
#include "content/scene_text.h"
#include "content/texture_stage.h"
#include "images/tex_map.h"

namespace {
constexpr int32_t NO_STAGE = -1;
constexpr uint32_t SUB_CHUNK_HEADER = 6;  // identifier, 16-bit size
constexpr float PROCEDURAL_SIZE_FACTOR = 20.0f;

// The bytes are promoted to int before the shift, so the high one is not lost: 0x01 0x2C gives
// 0x012C, which is 300.
uint16_t Be16(const uint8_t* at) {
  return static_cast<uint16_t>(at[0] << 8 | at[1]);
}
uint32_t Be32(const uint8_t* at) {
  return static_cast<uint32_t>(Be16(at)) << 16 | Be16(at + 2);
}
// Reinterprets the bits instead of converting the number: bytes 3F 80 00 00 give 1.0f.
float BeFloat(const uint8_t* at) {
  return std::bit_cast<float>(Be32(at));
}

// A string inside [at, end): up to its NUL or the end, cut to the longest name kept.
void CopyName(const uint8_t* at, const uint8_t* end, char* out) {
  // An empty range is never searched and gives an empty string. `out` must have room for
  // MAX_NAME_LENGTH + 1 bytes.
  const void* nul = at < end ? std::memchr(at, 0, end - at) : nullptr;
  size_t length = nul ? static_cast<const uint8_t*>(nul) - at : (at < end ? end - at : 0);
  if (length > MAX_NAME_LENGTH) length = MAX_NAME_LENGTH;
  std::memcpy(out, at, length);
  out[length] = '\0';
}

// The length is compared first so that memcmp cannot read past `end`. Only the beginning has to
// match, so a NUL or padding after the type name does no harm.
bool HasPrefix(const uint8_t* at, const uint8_t* end, const char* prefix) {
  const size_t length = std::strlen(prefix);
  return static_cast<size_t>(end - at) >= length && std::memcmp(at, prefix, length) == 0;
}

struct TextureType {
  const char* name;
  int32_t projection;
  const char* proceduralImage;  // nullptr: an image map, its image comes from TIMG / RIMG
};
constexpr TextureType TEXTURE_TYPES[] = {
    {"Planar Image Map", PROJECTION_PLANAR, nullptr},
    {"Cubic Image Map", PROJECTION_CUBIC, nullptr},
    {"Cylindrical Image Map", PROJECTION_CYLINDRICAL, nullptr},
    {"Spherical Image Map", PROJECTION_SPHERICAL, nullptr},
    {"Fractal Noise", PROJECTION_CUBIC, FRACTAL_NOISE_IMAGE},
    {"Fractal Bumps", PROJECTION_CUBIC, FRACTAL_NOISE_IMAGE},
    {"Crumple", PROJECTION_CUBIC, CRUMPLE_IMAGE},
};

// Compares the whole flag word, not single bits: with 0x42 allowed, 0x46 is refused because of its
// extra bit.
bool FlagsAmong(uint32_t flags, std::initializer_list<uint32_t> allowed) {
  for (uint32_t value : allowed)
    if (flags == value) return true;
  return false;
}

// The rules that make a surface's flags, options and stage images from its request, for one rasterizer.
struct SurfaceRules {
  Scene& scene;
  Entity* entity;  // none when the surface is settled again: what it adds there is the same in both modes
  Surface& surface;
  const bool hardware;
  bool defaultEnvironment = false;  // rule d put the default environment image on stage 1

  // Rules a to i: the flag combination the renderer draws, from what the chunk asked for.
  void ApplyFlagRules() {
    uint32_t& flags = surface.renderFlags;
    if (surface.request.noLight) flags &= ~(SURF_POLYCOLOUR | SURF_GOURAUD);
    if (flags == 0) flags = SURF_SOLID;
    if (flags == SURF_POLYCOLOUR) flags = SURF_SOLID | SURF_POLYCOLOUR;
    if ((flags & SURF_POLYCOLOUR) && (flags & SURF_GOURAUD)) flags &= ~SURF_POLYCOLOUR;
    if ((flags & SURF_OFFSETMAP) && !(flags & SURF_TEX1)) {
      if (defaultEnvMap) {
        surface.stageMap[STAGE_ENVIRONMENT] = defaultEnvMap;
        flags |= SURF_TEX1;
        surface.stageEnabled[STAGE_ENVIRONMENT] = 1;
        if (entity) entity->stageUsed[STAGE_ENVIRONMENT] = 1;
        defaultEnvironment = true;
      } else {
        // Without the default environment image there is nothing for the bump map to offset.
        flags &= ~SURF_OFFSETMAP;
        surface.stageEnabled[STAGE_BUMP] = 0;
      }
    }
    if ((flags & SURF_OFFSETMAP) && hardware) flags &= ~SURF_OFFSETMAP;
    if ((flags & SURF_PERSPECTIVE) && !hardware && !FlagsAmong(flags, {0x42, 0xC2, 0x4A}))
      flags &= ~SURF_PERSPECTIVE;
    if (flags == (SURF_CHROMA | SURF_ADDITIVE | SURF_TEX0)) flags = SURF_ADDITIVE | SURF_TEX0;
    if (surface.specular > 0.0f && (flags & (SURF_POLYCOLOUR | SURF_GOURAUD)))
      surface.options |= SURFOPT_HIGHLIGHT;
    if ((surface.options & SURFOPT_BIGTEXTURE) && !FlagsAmong(flags, {0x2, 0x42, 0x82, 0x1000, 0x1004}))
      surface.options &= ~SURFOPT_BIGTEXTURE;
  }

  // Rule m's condition: in hardware a colour and a transparency stage that move together become one
  // texture with alpha.
  bool MergesAlpha() const {
    // The velocities are compared byte by byte, so 0.0 and -0.0 count as different movement.
    return hardware && surface.stageEnabled[STAGE_COLOUR] && surface.stageEnabled[STAGE_TRANSPARENCY] &&
           std::memcmp(surface.textureVelocity[STAGE_COLOUR], surface.textureVelocity[STAGE_TRANSPARENCY],
                       sizeof(float) * 3) == 0;
  }

  bool LoadStage(int32_t which, TexMap* alphaSource = nullptr) {
    if (surface.stageMap[which]) return true;
    const char* image = surface.request.stageImage[which];
    return image[0] && LoadTextureStage(scene, image, which, surface, alphaSource);
  }

  // Rule l: the images of the enabled stages. The stage whose image cannot be loaded, or NO_STAGE.
  int32_t LoadStages() {
    for (int32_t which = 0; which < STAGE_COUNT; ++which) {
      if (!surface.stageEnabled[which] || surface.stageMap[which]) continue;
      TexMap* alphaSource = nullptr;
      if (which == STAGE_COLOUR && MergesAlpha()) {
        // The transparency image must exist before the colour image that takes its alpha from it.
        // The loop does not load it a second time, as its stageMap is then set.
        if (!LoadStage(STAGE_TRANSPARENCY)) return STAGE_TRANSPARENCY;
        alphaSource = surface.stageMap[STAGE_TRANSPARENCY];
      }
      if (!LoadStage(which, alphaSource)) return which;
    }
    return NO_STAGE;
  }

  // The final rules, then the stage images. A stage whose image cannot be loaded is disabled and the
  // rules run again as though it had never been asked for, so that the surface ends as it would have
  // without it (SURF_SOLID rather than no bit, no perspective bit left over).
  void ApplyFinalRules() {
    uint32_t askedFlags = surface.renderFlags;
    const uint32_t askedOptions = surface.options;
    for (;;) {
      surface.renderFlags = askedFlags;
      surface.options = askedOptions;
      ApplyFlagRules();
      const int32_t failed = LoadStages();
      if (failed == NO_STAGE) break;
      surface.stageEnabled[failed] = 0;
      askedFlags &= ~STAGE_RENDER_FLAG[failed];
      if (failed == STAGE_COLOUR) askedFlags &= ~SURF_PERSPECTIVE;  // a setting of the colour stage
      if (defaultEnvironment) {
        surface.stageMap[STAGE_ENVIRONMENT] = nullptr;
        surface.stageEnabled[STAGE_ENVIRONMENT] = 0;
        defaultEnvironment = false;
      }
    }
    uint32_t& flags = surface.renderFlags;
    if (flags & (SURF_TEX1 | SURF_GOURAUD)) {
      surface.normalNeeds |= NEED_CORNER_NORMALS;
      if (entity) entity->normalNeeds |= NEED_CORNER_NORMALS;
    }
    if (flags & SURF_POLYCOLOUR) {
      surface.normalNeeds |= NEED_FACE_NORMALS;
      if (entity) entity->normalNeeds |= NEED_FACE_NORMALS;
    }
    TexMap* colour = surface.stageMap[STAGE_COLOUR];
    TexMap* transparency = surface.stageMap[STAGE_TRANSPARENCY];
    if (colour && transparency && colour->alphaSource == transparency) {
      flags &= ~SURF_TRANSMAP;
      surface.options |= SURFOPT_TEXALPHA;
    }
    if ((flags & SURF_TRANSMAP) && transparency) BuildTransparency(*transparency);
    if ((flags & SURF_OFFSETMAP) && surface.stageMap[STAGE_BUMP])
      BuildOffsetMap(*surface.stageMap[STAGE_BUMP]);
  }
};

void Settle(Scene& scene, Surface& surface, Entity* entity) {
  const SurfaceRequest& request = surface.request;
  const bool hardware = scene.renderer && scene.renderer->mode == RENDER_HARDWARE;
  surface.renderFlags = request.renderFlags;
  surface.options = request.options;
  if (request.wideTexture && !hardware) surface.options |= SURFOPT_BIGTEXTURE;
  std::copy_n(request.stageEnabled, STAGE_COUNT, surface.stageEnabled);
  SurfaceRules{scene, entity, surface, hardware}.ApplyFinalRules();
}

// One SURF chunk being read into its Surface's request.
struct SurfaceChunk {
  Scene& scene;
  Entity& entity;
  Surface& surface;
  int32_t stage = NO_STAGE;
  bool procedural = false;

  void EnableStage(int32_t which, const char* image) {
    // A surface that an earlier object's chunk gave an image keeps it, as its loaded stage does.
    if (!surface.stageMap[which])
      std::snprintf(surface.request.stageImage[which], SURFACE_IMAGE_NAME_SIZE, "%s", image);
    surface.stageEnabled[which] = 1;
    entity.stageUsed[which] = 1;
    surface.renderFlags |= STAGE_RENDER_FLAG[which];
  }

  void ReadNameTags() {
    const char* name = surface.name;
    SurfaceRequest& request = surface.request;
    request.noLight = std::strstr(name, "[NOLIGHT]") != nullptr;
    request.wideTexture = std::strstr(name, "[WM]") != nullptr;
    if (std::strstr(name, "CHROMA")) surface.renderFlags |= SURF_CHROMA;
    if (std::strstr(name, "[FOREMOST]")) surface.options |= SURFOPT_FOREMOST;
    if (std::strstr(name, "[ZBUFFER]")) {
      surface.options |= SURFOPT_ZBUFFER;
      scene.wantsZBuffer = 1;
    }
    if (std::strstr(name, "[ADDEVMAP]")) surface.options |= SURFOPT_TEX1ADD;
    if (const char* tag = std::strstr(name, "LGT_")) {
      surface.lightMask |= 1;
      for (const char* c = tag + 4; *c && *c != ' '; ++c)
        if (*c >= '1' && *c <= '9') surface.lightMaskLights[*c - '1'] = 1;
    }
  }

  void ReadTextureType(int32_t which, const uint8_t* data, const uint8_t* end) {
    // The stage becomes current even if the type name matches no table entry; its projection then
    // stays as it was. Clearing `procedural` keeps the size factor of an earlier stage from
    // reaching this one.
    stage = which;
    procedural = false;
    for (const TextureType& type : TEXTURE_TYPES) {
      if (!HasPrefix(data, end, type.name)) continue;
      surface.projection[which] = type.projection;
      if (type.projection == PROJECTION_CUBIC) entity.normalNeeds |= NEED_AXIS_NORMALS;
      if (type.proceduralImage) {
        procedural = true;
        if (which == STAGE_COLOUR) surface.options |= SURFOPT_PROCEDURAL;
        // A procedural type brings its own image, so the stage is enabled here without waiting for
        // TIMG or RIMG.
        EnableStage(which, type.proceduralImage);
      }
      return;
    }
  }

  // Sizes and centres are brought to world scale with y negated; velocities are taken as they are.
  // With a world scale of 0.5, (2, 4, 6) becomes (1, -2, 3).
  void ReadVector(const uint8_t* data, float* out, bool scaled) {
    const float scale = scaled ? scene.worldScale : 1.0f;
    out[0] = BeFloat(data) * scale;
    out[1] = (scaled ? -BeFloat(data + 4) : BeFloat(data + 4)) * scale;
    out[2] = BeFloat(data + 8) * scale;
  }

  void ReadSubChunk(const uint8_t* id, const uint8_t* data, const uint8_t* end) {
    const size_t size = end - data;
    auto is = [id](const char* name) { return std::memcmp(id, name, 4) == 0; };
    // A sub-chunk too short for its values fails its size test, matches no later branch and leaves
    // the surface unchanged. The colour is stored in reverse byte order: 10 20 30 becomes 30 20 10
    // 0.
    if (is("COLR") && size >= 3) {
      surface.surfaceColour[0] = data[2];
      surface.surfaceColour[1] = data[1];
      surface.surfaceColour[2] = data[0];
      surface.surfaceColour[3] = 0;
    } else if (is("GLOW") && size >= 4) {
      surface.glow = Be32(data);
    } else if (is("SMAN") && size >= 4) {
      // The angle, in radians, is kept as its cosine, so a larger angle up to pi gives a smaller
      // stored value.
      surface.smoothCos = std::cos(BeFloat(data));
    } else if (is("VLUM") && size >= 4) {
      surface.luminosity =
          static_cast<uint8_t>(TruncateNumber(static_cast<long double>(BeFloat(data)) * 255));
    } else if (is("VDIF") && size >= 4) {
      surface.diffuse = BeFloat(data);
    } else if (is("VSPC") && size >= 4) {
      surface.specular = BeFloat(data);
    } else if (is("VTRN") && size >= 4) {
      surface.transparency = BeFloat(data);
    } else if (is("GLOS") && size >= 2) {
      surface.glossiness = static_cast<float>(Be16(data));
    } else if (is("CTEX")) {
      ReadTextureType(STAGE_COLOUR, data, end);
    } else if (is("RTEX")) {
      ReadTextureType(STAGE_ENVIRONMENT, data, end);
    } else if (is("BTEX")) {
      ReadTextureType(STAGE_BUMP, data, end);
    } else if (is("TTEX")) {
      ReadTextureType(STAGE_TRANSPARENCY, data, end);
    } else if (is("DTEX") || is("STEX")) {
      // These textures have no stage here. Without the reset, the image and parameters that follow
      // would land on the stage read before them.
      stage = NO_STAGE;
      procedural = false;
    } else if (is("TIMG") || is("RIMG")) {
      // RIMG goes to the environment stage whatever stage is current, while TIMG needs a current
      // one.
      const int32_t which = is("RIMG") ? STAGE_ENVIRONMENT : stage;
      if (which == NO_STAGE) return;
      char image[MAX_NAME_LENGTH + 1];
      CopyName(data, end, image);
      if (std::strcmp(image, "(none)") == 0)
        stage = NO_STAGE;
      else
        EnableStage(which, image);
    } else if (stage == NO_STAGE) {
      // The texture parameters below belong to a current stage.
    } else if (is("TSIZ") && size >= 12) {
      ReadVector(data, surface.textureSize[stage], true);
      // Relies on the texture type having been read before TSIZ. At a world scale of 1, a
      // procedural size of 1 becomes 20.
      if (procedural)
        for (float& component : surface.textureSize[stage]) component *= PROCEDURAL_SIZE_FACTOR;
    } else if (is("TCTR") && size >= 12) {
      ReadVector(data, surface.textureCentre[stage], true);
    } else if (is("TVEL") && size >= 12) {
      ReadVector(data, surface.textureVelocity[stage], false);
    } else if (is("TWRP") && size >= 4) {
      surface.wrapU[stage] = Be16(data);
      surface.wrapV[stage] = Be16(data + 2);
    } else if (is("TFLG") && size >= 2) {
      const uint8_t flags = static_cast<uint8_t>(Be16(data));
      // One word carries the axis in its low three bits and switches above them: 0x31 gives axis
      // 1, a negative image and pixel blending.
      surface.axis[stage] = flags & 7;
      if (flags & 0x10) surface.negativeImage[stage] = 1;
      if (flags & 0x20) surface.pixelBlend[stage] = 1;
      if ((flags & 0x40) && stage == STAGE_COLOUR) surface.renderFlags |= SURF_PERSPECTIVE;
    }
    // Stands apart from the chain above, whose NO_STAGE branch would otherwise swallow FLAG
    // whenever no stage is current.
    if (is("FLAG") && size >= 2) {
      const uint16_t flags = Be16(data);
      if (flags & 0x0004) surface.renderFlags |= SURF_GOURAUD;
      if (flags & 0x0080) surface.renderFlags |= SURF_POLYCOLOUR;
      if (flags & 0x0200) surface.renderFlags |= SURF_ADDITIVE;
    }
  }

  // What was read becomes the request, then the rules settle the surface for the renderer's mode. The
  // options of an earlier chunk's rules stay but for those the rasterizer decides, which follow the tags.
  void Finish() {
    SurfaceRequest& request = surface.request;
    request.fromChunk = true;
    request.renderFlags = surface.renderFlags;
    request.options = surface.options & ~(SURFOPT_BIGTEXTURE | SURFOPT_TEXALPHA);
    std::copy_n(surface.stageEnabled, STAGE_COUNT, request.stageEnabled);
    Settle(scene, surface, &entity);
  }
};
}  // namespace

void ReadSurfaceChunk(Scene& scene, Entity& entity, const ObjectSurfaces& table, const uint8_t* chunk,
                      const uint8_t* chunkEnd) {
  char name[MAX_NAME_LENGTH + 1];
  CopyName(chunk, chunkEnd, name);
  Surface* found = nullptr;
  for (uint32_t n = 0; n < table.count && !found; ++n)
    if (std::strcmp(table.names[n], name) == 0) found = table.surfaces[n];
  if (!found) return;  // not one of the object's surfaces: nothing to apply it to

  const uint8_t* at = chunk;
  while (at < chunkEnd && *at) ++at;
  while (at < chunkEnd && !*at) ++at;
  SurfaceChunk reader{scene, entity, *found};
  found->smoothCos = -1.0f;
  found->renderFlags = 0;
  reader.ReadNameTags();
  while (at < chunkEnd && static_cast<size_t>(chunkEnd - at) >= SUB_CHUNK_HEADER) {
    const uint8_t* data = at + SUB_CHUNK_HEADER;
    const size_t size = Be16(at + 4);
    if (size > static_cast<size_t>(chunkEnd - data)) {
      reader.ReadSubChunk(at, data, chunkEnd);  // cut short by the end of the chunk
      break;
    }
    reader.ReadSubChunk(at, data, data + size);
    at = data + size;
  }
  reader.Finish();
}

void SettleSurface(Scene& scene, Surface& surface) {
  if (surface.request.fromChunk) Settle(scene, surface, nullptr);
}
