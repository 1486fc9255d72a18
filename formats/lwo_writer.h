#pragma once
// Writes LightWave object files (the LWOB form). LwoBuilder lays out the form: points, surface names,
// polygons (with detail polygons), then SURF and any other chunks in the order added. A SURF chunk is an
// LwoSurfChunk, its sub-chunks written as given; an LwoSurface describes a surface as LightWave 5 saves
// it (colour, shading coefficients, flags, texture stages) and becomes the sub-chunks it saves.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "formats/vec3.h"

namespace formats {

// The sub-chunk that opens a texture stage: colour, reflection, bump or transparency.
enum class TextureRole { COLOUR, REFLECTION, BUMP, TRANSPARENCY };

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

constexpr uint16_t LWO_WRAP_REPEAT = 2;
constexpr uint16_t LWO_WRAP_CLAMP = 1;

struct LwoTexture {
  TextureRole role = TextureRole::COLOUR;
  std::string type = "Planar Image Map";
  std::string image;  // empty for procedural types
  uint16_t flags = TEXTURE_AXIS_Z;
  Vec3 size = {1, 1, 1};
  Vec3 centre;
  Vec3 velocity;
  uint16_t wrapU = LWO_WRAP_REPEAT, wrapV = LWO_WRAP_REPEAT;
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

// One SURF chunk: the surface name, then sub-chunks with 16-bit sizes in the order added.
class LwoSurfChunk {
 public:
  explicit LwoSurfChunk(std::string name);

  LwoSurfChunk& Sub(const char* id, const std::vector<uint8_t>& data);
  LwoSurfChunk& Colour(uint8_t red, uint8_t green, uint8_t blue);  // COLR
  LwoSurfChunk& Flags(uint16_t flags);                             // FLAG
  LwoSurfChunk& U16(const char* id, uint16_t value);
  LwoSurfChunk& Float(const char* id, float value);
  LwoSurfChunk& Vector(const char* id, float x, float y, float z);
  // A texture type (CTEX, RTEX, BTEX, TTEX) or an image name (TIMG, RIMG): a NUL-terminated string.
  LwoSurfChunk& Text(const char* id, const std::string& text);
  LwoSurfChunk& Wrap(uint16_t u, uint16_t v);  // TWRP

  const std::string& Name() const { return name_; }
  std::vector<uint8_t> Data() const;  // the chunk's data: the even-padded name and the sub-chunks

 private:
  std::string name_;
  std::vector<uint8_t> body_;
};

// The sub-chunks LightWave 5 saves for the surface: COLR, FLAG, VLUM, VDIF, VSPC, GLOS, VTRN and SMAN
// when set, RIMG, then each texture stage (type, TIMG, TFLG, TSIZ, TCTR, TVEL, TWRP).
LwoSurfChunk SurfChunkOf(const LwoSurface& surface);

struct LwoPolygon {
  std::vector<uint16_t> points;
  int16_t surface = 1;              // 1-based; negative when detail polygons follow
  std::vector<LwoPolygon> details;  // written after the polygon with their own surface numbers
};

// An LWOB object: PNTS, SRFS and POLS when they have entries, then the SURF chunks and any raw chunks,
// in the order added. Tests leave out the empty lists to make objects without them; Modeler writes PNTS
// and SRFS always.
class LwoBuilder {
 public:
  LwoBuilder& Point(Vec3 point);
  LwoBuilder& Point(float x, float y, float z) { return Point(Vec3{x, y, z}); }
  LwoBuilder& SurfaceName(const std::string& name);
  LwoBuilder& Polygon(std::initializer_list<uint16_t> points, int16_t surface = 1);
  LwoBuilder& Polygon(LwoPolygon polygon);
  LwoBuilder& Surface(const LwoSurfChunk& surface);  // a SURF chunk; SRFS names come from SurfaceName
  LwoBuilder& Chunk(const char* id, const std::vector<uint8_t>& data);

  LwoBuilder& WriteEmptyLists();  // PNTS and SRFS even without entries, as Modeler saves them

  // A square in the z = 0 plane from (x, y) to (x + 1, y + 1) using the points added here.
  LwoBuilder& Square(float x, float y, int16_t surface = 1);

  std::vector<uint8_t> Build() const;

 private:
  bool writeEmptyLists_ = false;
  std::vector<Vec3> points_;
  std::vector<std::string> names_;
  std::vector<LwoPolygon> polygons_;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> chunks_;
};

}  // namespace formats
