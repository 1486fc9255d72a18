#pragma once
// Writers for small LightWave files made by tests: LwoBuilder writes an LWOB object (IFF FORM,
// big-endian), LwoSurface one SURF chunk, SceneTextBuilder a scene text with CR LF line ends and motion
// blocks in the layout LightWave writes. Header-only; every method returns *this for chaining.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace lwo_builder {

// Big-endian byte writing with IFF chunk framing.
class ByteWriter {
 public:
  void U8(uint8_t value) { bytes_.push_back(value); }
  void U16(uint16_t value) {
    U8(static_cast<uint8_t>(value >> 8));
    U8(static_cast<uint8_t>(value));
  }
  void U32(uint32_t value) {
    U16(static_cast<uint16_t>(value >> 16));
    U16(static_cast<uint16_t>(value));
  }
  void F32(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    U32(bits);
  }
  void Id(const char* id) { bytes_.insert(bytes_.end(), id, id + 4); }
  void Bytes(const std::vector<uint8_t>& more) { bytes_.insert(bytes_.end(), more.begin(), more.end()); }
  // A NUL-terminated name padded with a further NUL to an even length, as LightWave stores names.
  void Name(const std::string& name) {
    bytes_.insert(bytes_.end(), name.begin(), name.end());
    U8(0);
    if (bytes_.size() % 2) U8(0);
  }
  size_t Size() const { return bytes_.size(); }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// One SURF chunk: the name, then sub-chunks with 16-bit sizes.
class LwoSurface {
 public:
  explicit LwoSurface(std::string name) : name_(std::move(name)) {}

  LwoSurface& Sub(const char* id, const std::vector<uint8_t>& data) {
    body_.Id(id);
    body_.U16(static_cast<uint16_t>(data.size()));
    body_.Bytes(data);
    return *this;
  }
  LwoSurface& Colour(uint8_t red, uint8_t green, uint8_t blue) { return Sub("COLR", {red, green, blue, 0}); }
  LwoSurface& Flags(uint16_t flags) { return U16("FLAG", flags); }
  LwoSurface& U16(const char* id, uint16_t value) {
    ByteWriter w;
    w.U16(value);
    return Sub(id, w.bytes());
  }
  LwoSurface& Float(const char* id, float value) {
    ByteWriter w;
    w.F32(value);
    return Sub(id, w.bytes());
  }
  LwoSurface& Vector(const char* id, float x, float y, float z) {
    ByteWriter w;
    w.F32(x);
    w.F32(y);
    w.F32(z);
    return Sub(id, w.bytes());
  }
  // A texture type (CTEX, RTEX, BTEX, TTEX) or an image name (TIMG, RIMG): a NUL-terminated string.
  LwoSurface& Text(const char* id, const std::string& text) {
    ByteWriter w;
    w.Name(text);
    return Sub(id, w.bytes());
  }
  LwoSurface& Wrap(uint16_t u, uint16_t v) {
    ByteWriter w;
    w.U16(u);
    w.U16(v);
    return Sub("TWRP", w.bytes());
  }

  std::vector<uint8_t> Chunk() const {
    ByteWriter w;
    w.Name(name_);
    w.Bytes(body_.bytes());
    return w.bytes();
  }

 private:
  std::string name_;
  ByteWriter body_;
};

struct LwoPolygon {
  std::vector<uint16_t> points;
  int16_t surface = 1;              // 1-based; negative when detail polygons follow
  std::vector<LwoPolygon> details;  // written after the polygon with their own surface numbers
};

// An LWOB object: PNTS, SRFS, POLS, then the SURF chunks and any raw chunks, in that order.
class LwoBuilder {
 public:
  LwoBuilder& Point(float x, float y, float z) {
    points_.push_back({x, y, z});
    return *this;
  }
  LwoBuilder& SurfaceName(const std::string& name) {
    names_.push_back(name);
    return *this;
  }
  LwoBuilder& Polygon(std::initializer_list<uint16_t> points, int16_t surface = 1) {
    polygons_.push_back({points, surface, {}});
    return *this;
  }
  LwoBuilder& Polygon(const LwoPolygon& polygon) {
    polygons_.push_back(polygon);
    return *this;
  }
  LwoBuilder& Surface(const LwoSurface& surface) { return Chunk("SURF", surface.Chunk()); }
  LwoBuilder& Chunk(const char* id, const std::vector<uint8_t>& data) {
    chunks_.push_back({id, data});
    return *this;
  }

  // A square in the z = 0 plane from (x, y) to (x + 1, y + 1) using the points added here.
  LwoBuilder& Square(float x, float y, int16_t surface = 1) {
    const uint16_t first = static_cast<uint16_t>(points_.size());
    Point(x, y, 0).Point(x + 1, y, 0).Point(x + 1, y + 1, 0).Point(x, y + 1, 0);
    return Polygon({first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2),
                    static_cast<uint16_t>(first + 3)},
                   surface);
  }

  std::vector<uint8_t> Build() const {
    ByteWriter form;
    form.Id("LWOB");
    if (!points_.empty()) {
      ByteWriter pnts;
      for (const auto& p : points_)
        for (float c : p) pnts.F32(c);
      AppendChunk(form, "PNTS", pnts.bytes());
    }
    if (!names_.empty()) {
      ByteWriter srfs;
      for (const std::string& name : names_) srfs.Name(name);
      AppendChunk(form, "SRFS", srfs.bytes());
    }
    if (!polygons_.empty()) {
      ByteWriter pols;
      for (const LwoPolygon& polygon : polygons_) WritePolygon(pols, polygon);
      AppendChunk(form, "POLS", pols.bytes());
    }
    for (const auto& [id, data] : chunks_) AppendChunk(form, id.c_str(), data);
    ByteWriter file;
    file.Id("FORM");
    file.U32(static_cast<uint32_t>(form.Size()));
    file.Bytes(form.bytes());
    return file.bytes();
  }

 private:
  static void AppendChunk(ByteWriter& out, const char* id, const std::vector<uint8_t>& data) {
    out.Id(id);
    out.U32(static_cast<uint32_t>(data.size()));
    out.Bytes(data);
  }
  static void WritePolygon(ByteWriter& out, const LwoPolygon& polygon) {
    out.U16(static_cast<uint16_t>(polygon.points.size()));
    for (uint16_t index : polygon.points) out.U16(index);
    out.U16(static_cast<uint16_t>(polygon.surface));
    if (polygon.surface >= 0) return;
    out.U16(static_cast<uint16_t>(polygon.details.size()));
    for (const LwoPolygon& detail : polygon.details) {
      out.U16(static_cast<uint16_t>(detail.points.size()));
      for (uint16_t index : detail.points) out.U16(index);
      out.U16(static_cast<uint16_t>(detail.surface));
    }
  }

  std::vector<std::vector<float>> points_;
  std::vector<std::string> names_;
  std::vector<LwoPolygon> polygons_;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> chunks_;
};

struct MotionKey {
  std::vector<double> values;
  int frame = 0;
  int linear = 0;
  double tension = 0.0, continuity = 0.0, bias = 0.0;
};

// A scene text: "LWSC", version 1, then the lines given, each ended with CR LF.
class SceneTextBuilder {
 public:
  SceneTextBuilder() { Line("LWSC").Line("1").Line(""); }

  SceneTextBuilder& Line(const std::string& line) {
    text_ += line;
    text_ += "\r\n";
    return *this;
  }
  // A motion block: the keyword line (e.g. "ObjectMotion (unnamed)" or "LgtIntensity (envelope)"),
  // channel and key counts, two lines per key, an optional FrameOffset line, then EndBehavior.
  SceneTextBuilder& Motion(const std::string& keywordLine, size_t channels,
                           const std::vector<MotionKey>& keys, int endBehaviour = 1, int frameOffset = -1) {
    Line(keywordLine);
    Line("  " + std::to_string(channels));
    Line("  " + std::to_string(keys.size()));
    for (const MotionKey& key : keys) {
      std::string values = "  ";
      for (size_t c = 0; c < channels; ++c)
        values += (c ? " " : "") + Number(c < key.values.size() ? key.values[c] : 0);
      Line(values);
      Line("  " + std::to_string(key.frame) + " " + std::to_string(key.linear) + " " + Number(key.tension) +
           " " + Number(key.continuity) + " " + Number(key.bias));
    }
    if (frameOffset >= 0) Line("FrameOffset " + std::to_string(frameOffset));
    return Line("EndBehavior " + std::to_string(endBehaviour));
  }
  // A still 9-channel motion at (x, y, z) with unit scale.
  SceneTextBuilder& StillMotion(const std::string& keyword, double x = 0, double y = 0, double z = 0) {
    return Motion(keyword + " (unnamed)", 9, {{{x, y, z, 0, 0, 0, 1, 1, 1}, 0}});
  }

  // Numbers as LightWave writes them: plain decimals, an exponent only for very large or small values.
  static std::string Number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
  }

  const std::string& Build() const { return text_; }

 private:
  std::string text_;
};

}  // namespace lwo_builder
