/*
 * Serialises LightWave objects in two stages. LwoSurfChunk turns each added value into sub-chunk
 * bytes at once and gathers them in call order, while LwoBuilder keeps points, names and polygons
 * as values until Build writes them. SurfChunkOf bridges a described surface to the first stage,
 * and LwoBuilder::Surface stores the finished bytes among the builder's chunks. Polygons refer to
 * points by index, so the order in which points are added matters.
 */
#include "formats/lwo_writer.h"

#include "formats/byte_writer.h"
#include "formats/iff_chunk.h"

namespace formats {
namespace {

const char* RoleChunk(TextureRole role) {
  switch (role) {
    case TextureRole::COLOUR:
      return "CTEX";
    case TextureRole::REFLECTION:
      return "RTEX";
    case TextureRole::BUMP:
      return "BTEX";
    case TextureRole::TRANSPARENCY:
      return "TTEX";
  }
  // Reached only by a value outside the enumerators, which is then treated as colour.
  return "CTEX";
}

// Writes the corner count, the point indices and the surface number, 16 bits each. A negative
// surface keeps its two's complement bits: -2 is written as 0xFFFE.
void WriteCorners(ByteWriter& out, const LwoPolygon& polygon) {
  out.U16BE(static_cast<uint16_t>(polygon.points.size()));
  for (uint16_t index : polygon.points) out.U16BE(index);
  out.U16BE(static_cast<uint16_t>(polygon.surface));
}

// Detail polygons have no details of their own.
void WritePolygon(ByteWriter& out, const LwoPolygon& polygon) {
  WriteCorners(out, polygon);
  // The sign tells a reader whether a detail count follows. Details of a polygon with a surface of
  // zero or more are therefore not written, and a negative surface without details still writes a
  // count of 0.
  if (polygon.surface >= 0) return;
  out.U16BE(static_cast<uint16_t>(polygon.details.size()));
  // Calls WriteCorners rather than WritePolygon, so details nested inside a detail are left out.
  for (const LwoPolygon& detail : polygon.details) WriteCorners(out, detail);
}

}  // namespace

LwoSurfChunk::LwoSurfChunk(std::string name) : name_(std::move(name)) {}

// The other adders end up here. The sub-chunk is built in its own writer, and its scope closes
// before the bytes are copied to body_. Adding the same id twice writes it twice.
LwoSurfChunk& LwoSurfChunk::Sub(const char* id, const std::vector<uint8_t>& data) {
  ByteWriter out;
  {
    IffChunk chunk(out, id, true);
    out.Append(data);
  }
  body_.insert(body_.end(), out.Bytes().begin(), out.Bytes().end());
  return *this;
}

LwoSurfChunk& LwoSurfChunk::Colour(uint8_t red, uint8_t green, uint8_t blue) {
  return Sub("COLR", {red, green, blue, 0});
}

LwoSurfChunk& LwoSurfChunk::Flags(uint16_t flags) {
  return U16("FLAG", flags);
}

LwoSurfChunk& LwoSurfChunk::U16(const char* id, uint16_t value) {
  ByteWriter out;
  out.U16BE(value);
  return Sub(id, out.Bytes());
}

LwoSurfChunk& LwoSurfChunk::Float(const char* id, float value) {
  ByteWriter out;
  out.F32BE(value);
  return Sub(id, out.Bytes());
}

LwoSurfChunk& LwoSurfChunk::Vector(const char* id, float x, float y, float z) {
  ByteWriter out;
  out.F32BE(x);
  out.F32BE(y);
  out.F32BE(z);
  return Sub(id, out.Bytes());
}

LwoSurfChunk& LwoSurfChunk::Text(const char* id, const std::string& text) {
  ByteWriter out;
  out.EvenString(text);
  return Sub(id, out.Bytes());
}

LwoSurfChunk& LwoSurfChunk::Wrap(uint16_t u, uint16_t v) {
  ByteWriter out;
  out.U16BE(u);
  out.U16BE(v);
  return Sub("TWRP", out.Bytes());
}

// Leaves the object unchanged, so more sub-chunks can be added and Data called again.
std::vector<uint8_t> LwoSurfChunk::Data() const {
  ByteWriter out;
  out.EvenString(name_);
  out.Append(body_);
  return out.Take();
}

LwoSurfChunk SurfChunkOf(const LwoSurface& surface) {
  LwoSurfChunk chunk(surface.name);
  chunk.Colour(surface.red, surface.green, surface.blue)
      .Flags(surface.flags)
      .Float("VLUM", surface.luminosity)
      .Float("VDIF", surface.diffuse)
      .Float("VSPC", surface.specular)
      .U16("GLOS", surface.glossiness);
  // Zero transparency writes no VTRN, whereas a smoothing angle of exactly 0 does write SMAN.
  if (surface.transparency > 0) chunk.Float("VTRN", surface.transparency);
  if (surface.smoothAngle >= 0) chunk.Float("SMAN", surface.smoothAngle);
  if (!surface.reflectionImage.empty()) chunk.Text("RIMG", surface.reflectionImage);
  for (const LwoTexture& texture : surface.textures) {
    // This sub-chunk opens the stage, so it must come before the TIMG, TFLG and other settings
    // that belong to it.
    chunk.Text(RoleChunk(texture.role), texture.type);
    if (!texture.image.empty()) chunk.Text("TIMG", texture.image);
    chunk.U16("TFLG", texture.flags)
        .Vector("TSIZ", texture.size.x, texture.size.y, texture.size.z)
        .Vector("TCTR", texture.centre.x, texture.centre.y, texture.centre.z)
        .Vector("TVEL", texture.velocity.x, texture.velocity.y, texture.velocity.z)
        .Wrap(texture.wrapU, texture.wrapV);
  }
  return chunk;
}

LwoBuilder& LwoBuilder::Point(Vec3 point) {
  points_.push_back(point);
  return *this;
}

LwoBuilder& LwoBuilder::SurfaceName(const std::string& name) {
  names_.push_back(name);
  return *this;
}

LwoBuilder& LwoBuilder::Polygon(std::initializer_list<uint16_t> points, int16_t surface) {
  return Polygon(LwoPolygon{points, surface, {}});
}

LwoBuilder& LwoBuilder::Polygon(LwoPolygon polygon) {
  polygons_.push_back(std::move(polygon));
  return *this;
}

LwoBuilder& LwoBuilder::Surface(const LwoSurfChunk& surface) {
  // Takes the bytes now; later changes to the surface chunk do not reach the builder.
  return Chunk("SURF", surface.Data());
}

LwoBuilder& LwoBuilder::Chunk(const char* id, const std::vector<uint8_t>& data) {
  chunks_.emplace_back(id, data);
  return *this;
}

LwoBuilder& LwoBuilder::WriteEmptyLists() {
  writeEmptyLists_ = true;
  return *this;
}

LwoBuilder& LwoBuilder::Square(float x, float y, int16_t surface) {
  // Must be read before the points are added, since it is the index of the first new one. With
  // four points already present, the square uses 4, 5, 6 and 7. Indices are 16 bits wide, which
  // limits how many points may come before.
  const uint16_t first = static_cast<uint16_t>(points_.size());
  Point(x, y, 0).Point(x + 1, y, 0).Point(x + 1, y + 1, 0).Point(x, y + 1, 0);
  return Polygon({first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2),
                  static_cast<uint16_t>(first + 3)},
                 surface);
}

// Each list's chunk object lives in its own block, so it is closed before the next one opens and
// all of them before the FORM.
std::vector<uint8_t> LwoBuilder::Build() const {
  ByteWriter out;
  {
    IffChunk form(out, "FORM");
    out.Text("LWOB");
    if (!points_.empty() || writeEmptyLists_) {
      IffChunk points(out, "PNTS");
      for (const Vec3& p : points_) {
        out.F32BE(p.x);
        out.F32BE(p.y);
        out.F32BE(p.z);
      }
    }
    if (!names_.empty() || writeEmptyLists_) {
      IffChunk names(out, "SRFS");
      for (const std::string& name : names_) out.EvenString(name);
    }
    // Unlike PNTS and SRFS, an empty POLS is left out even when writeEmptyLists_ is set.
    if (!polygons_.empty()) {
      IffChunk polygons(out, "POLS");
      for (const LwoPolygon& polygon : polygons_) WritePolygon(out, polygon);
    }
    for (const auto& [id, data] : chunks_) {
      IffChunk chunk(out, id.c_str());
      out.Append(data);
    }
  }
  return out.Take();
}

}  // namespace formats
