/*
 * Serialises a mesh and its surfaces into nested IFF chunks. A Chunk object writes its id and an
 * empty size when it is made and fills in the size when it goes out of scope, so the C++ blocks
 * mirror the nesting of the file. Everything goes to one shared buffer, and a chunk must therefore
 * close before its next sibling opens. No pad bytes are needed, because the contents written here
 * have even lengths.
 */
#include "show/writers/lwo_writer.h"

#include "show/writers/byte_buffer.h"

namespace show {
namespace {

const char* RoleChunk(TextureRole role) {
  switch (role) {
    case TextureRole::Colour:
      return "CTEX";
    case TextureRole::Reflection:
      return "RTEX";
    case TextureRole::Bump:
      return "BTEX";
    case TextureRole::Transparency:
      return "TTEX";
  }
  // Reached only by a value outside the enumerators, which is treated as colour.
  return "CTEX";
}

// An IFF chunk with a 32-bit size (the form's chunks) or a 16-bit size (a surface's sub-chunks).
class Chunk {
 public:
  // Remembers where the size field starts, as an offset rather than a pointer, because the buffer
  // may move as it grows.
  Chunk(ByteBuffer& out, const char* id, bool shortSize) : out_(out), shortSize_(shortSize) {
    out_.Text(id);
    sizeAt_ = out_.Size();
    if (shortSize_) {
      out_.U16BE(0);
    } else {
      out_.U32BE(0);
    }
  }
  ~Chunk() {
    // The size counts only what follows the size field: three floats give 12, without the id or
    // the field itself. A short chunk must stay below 65536 bytes to fit.
    const size_t dataStart = sizeAt_ + (shortSize_ ? 2 : 4);
    const size_t size = out_.Size() - dataStart;
    if (shortSize_) {
      out_.PatchU16BE(sizeAt_, static_cast<uint16_t>(size));
    } else {
      out_.PatchU32BE(sizeAt_, static_cast<uint32_t>(size));
    }
  }
  // A copy would patch the same size field again when destroyed, perhaps after more data had been
  // appended.
  Chunk(const Chunk&) = delete;
  Chunk& operator=(const Chunk&) = delete;

 private:
  // Held by reference, so the buffer has to outlive the chunk.
  ByteBuffer& out_;
  bool shortSize_;
  size_t sizeAt_;
};

void Vector(ByteBuffer& out, const char* id, Vec3 v) {
  Chunk chunk(out, id, true);
  out.F32BE(v.x);
  out.F32BE(v.y);
  out.F32BE(v.z);
}

void Float(ByteBuffer& out, const char* id, float value) {
  Chunk chunk(out, id, true);
  out.F32BE(value);
}

void Word(ByteBuffer& out, const char* id, uint16_t value) {
  Chunk chunk(out, id, true);
  out.U16BE(value);
}

void String(ByteBuffer& out, const char* id, const std::string& text) {
  Chunk chunk(out, id, true);
  out.EvenString(text);
}

// The SURF chunk stays open for the whole function, so each sub-chunk written below counts towards
// its size.
void WriteSurface(ByteBuffer& out, const LwoSurface& surface) {
  Chunk chunk(out, "SURF", false);
  out.EvenString(surface.name);
  {
    // The inner block closes COLR before FLAG starts; without it the colour's size would take in
    // the rest of the surface.
    Chunk colour(out, "COLR", true);
    out.U8(surface.red);
    out.U8(surface.green);
    out.U8(surface.blue);
    out.U8(0);
  }
  Word(out, "FLAG", surface.flags);
  Float(out, "VLUM", surface.luminosity);
  Float(out, "VDIF", surface.diffuse);
  Float(out, "VSPC", surface.specular);
  Word(out, "GLOS", surface.glossiness);
  // These optional sub-chunks are left out at their defaults: transparency 0, a negative smoothing
  // angle, an empty image name.
  if (surface.transparency > 0) Float(out, "VTRN", surface.transparency);
  if (surface.smoothAngle >= 0) Float(out, "SMAN", surface.smoothAngle);
  if (!surface.reflectionImage.empty()) String(out, "RIMG", surface.reflectionImage);
  for (const LwoTexture& texture : surface.textures) {
    // The role chunk has to come first, since it opens the stage that the T... sub-chunks after it
    // describe.
    String(out, RoleChunk(texture.role), texture.type);
    if (!texture.image.empty()) String(out, "TIMG", texture.image);
    Word(out, "TFLG", texture.flags);
    Vector(out, "TSIZ", texture.size);
    Vector(out, "TCTR", texture.centre);
    Vector(out, "TVEL", texture.velocity);
    // Being last in the loop body, this chunk closes at the end of each pass, before the next
    // texture or the end of SURF.
    Chunk wrap(out, "TWRP", true);
    out.U16BE(texture.wrapU);
    out.U16BE(texture.wrapV);
  }
}

}  // namespace

std::vector<uint8_t> WriteLwo(const Mesh& mesh, const std::vector<LwoSurface>& surfaces) {
  ByteBuffer out;
  {
    // The enclosing block ends before Take, so the form's size is patched while the bytes are
    // still in the buffer.
    Chunk form(out, "FORM", false);
    out.Text("LWOB");
    {
      Chunk points(out, "PNTS", false);
      for (const Vec3& p : mesh.points) {
        out.F32BE(p.x);
        out.F32BE(p.y);
        out.F32BE(p.z);
      }
    }
    {
      Chunk names(out, "SRFS", false);
      // The order of the names defines the surface numbers that the polygons use, so it must match
      // the indices in the mesh.
      for (const LwoSurface& surface : surfaces) out.EvenString(surface.name);
    }
    if (!mesh.polygons.empty()) {
      Chunk polygons(out, "POLS", false);
      for (const MeshPolygon& polygon : mesh.polygons) {
        out.U16BE(static_cast<uint16_t>(polygon.corners.size()));
        for (uint16_t corner : polygon.corners) out.U16BE(corner);
        // The mesh counts surfaces from 0, so index 0 is written as 1.
        out.U16BE(static_cast<uint16_t>(polygon.surface + 1));  // surface numbers count from 1
      }
    }
    for (const LwoSurface& surface : surfaces) WriteSurface(out, surface);
  }
  return out.Take();
}

}  // namespace show
