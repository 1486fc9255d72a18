#pragma once
// Writes LightWave object files (the LWOB form): points, surface names, polygons and one SURF chunk
// per surface with its colour, shading coefficients, flags and texture stages, as LightWave 5 saves them.

#include <cstdint>
#include <string>
#include <vector>

#include "show/mesh/mesh.h"

namespace show {

// The sub-chunk that opens a texture stage: colour, reflection, bump or transparency.
enum class TextureRole { Colour, Reflection, Bump, Transparency };

// TFLG bits.
enum TextureFlag : uint16_t {
  TEXTURE_AXIS_X = 0x01,
  TEXTURE_AXIS_Y = 0x02,
  TEXTURE_AXIS_Z = 0x04,
  TEXTURE_NEGATIVE = 0x10,
  TEXTURE_PIXEL_BLEND = 0x20,
  TEXTURE_PERSPECTIVE = 0x40,
};

// FLAG bits of a surface.
enum SurfaceFlag : uint16_t {
  SURFACE_SMOOTH = 0x0004,
  SURFACE_FLAT_COLOUR = 0x0080,
  SURFACE_ADDITIVE = 0x0200,
};

constexpr uint16_t kWrapRepeat = 2;
constexpr uint16_t kWrapClamp = 1;

struct LwoTexture {
  TextureRole role = TextureRole::Colour;
  std::string type = "Planar Image Map";
  std::string image;  // empty for procedural types
  uint16_t flags = TEXTURE_AXIS_Z;
  Vec3 size = {1, 1, 1};
  Vec3 centre;
  Vec3 velocity;
  uint16_t wrapU = kWrapRepeat, wrapV = kWrapRepeat;
};

struct LwoSurface {
  std::string name;
  uint8_t red = 200, green = 200, blue = 200;
  uint16_t flags = 0;
  float luminosity = 0;
  float diffuse = 1;
  float specular = 0;
  uint16_t glossiness = 16;
  float transparency = 0;
  float smoothAngle = -1;       // radians; negative writes no SMAN
  std::string reflectionImage;  // RIMG
  std::vector<LwoTexture> textures;
};

std::vector<uint8_t> WriteLwo(const Mesh& mesh, const std::vector<LwoSurface>& surfaces);

}  // namespace show
