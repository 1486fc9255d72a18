/*
 * Builds the polygons, textures and frame checks that the rasterizer tests share. Maps and
 * polygons hold raw pointers into vectors owned by the TestMap or the fixture, so those owners
 * must outlive each draw. A test makes its map, adds transmission if needed, stages a polygon,
 * draws, and then reads the frame back.
 */
#include "tests/raster/raster_kit.h"

#include "images/mul_table.h"

ScreenVertex Vertex(float x, float y, float z, uint32_t colour) {
  ScreenVertex v{};
  v.x = x;
  v.y = y;
  v.z = z;
  v.colour = colour;
  return v;
}

ScreenVertex WithUV(ScreenVertex vertex, int stage, float u, float v) {
  vertex.u[stage] = u;
  vertex.v[stage] = v;
  return vertex;
}

// Leaves variant and rowStart as they were, so pass a fresh TestMap or one this function filled
// before.
void MakeWrapped(TestMap& m, const TexelRule& texel) {
  m.texels.resize(256 * 256);
  for (uint32_t v = 0; v < 256; ++v)
    for (uint32_t u = 0; u < 256; ++u) m.texels[v * 256 + u] = texel(u, v);
  m.map.width = m.map.height = m.map.rowLength = 256;
  m.map.texels = m.texels.data();
}

void MakeRowTable(TestMap& m, uint16_t width, uint16_t height, const TexelRule& texel) {
  // Widened first, because two large uint16_t values multiplied as int could overflow.
  m.texels.resize(size_t{width} * height);
  for (uint32_t v = 0; v < height; ++v)
    for (uint32_t u = 0; u < width; ++u) m.texels[v * width + u] = texel(u, v);
  // One entry more than there are rows, the last being the end of the texels: a 5 x 3 map gets 0,
  // 5, 10, 15.
  m.rowStart.resize(height + 1u);
  for (uint32_t i = 0; i <= height; ++i) m.rowStart[i] = i * width;
  m.map.width = m.map.rowLength = width;
  m.map.height = height;
  m.map.texels = m.texels.data();
  m.map.rowStart = m.rowStart.data();
  m.map.variant = TEXMAP_ROW_TABLE;
}

// Call it after a Make function, whose row length, height and texel count it uses. The rule runs
// twice per texel and must answer the same both times.
void SetTransmission(TestMap& m, const std::function<uint8_t(uint32_t u, uint32_t v)>& transmission) {
  const uint32_t stride = m.map.rowLength, rows = m.map.height;
  m.transmission.resize(m.texels.size());
  m.opacity.resize(m.texels.size());
  for (uint32_t v = 0; v < rows; ++v)
    for (uint32_t u = 0; u < stride; ++u) {
      m.transmission[v * stride + u] = transmission(u, v);
      m.opacity[v * stride + u] = static_cast<uint8_t>(255 - transmission(u, v));
    }
  m.map.transmission = m.transmission.data();
  m.map.opacity = m.opacity.data();
}

void RasterTest::SetUpTestSuite() {
  BuildMulTable();
}

RasterTest::RasterTest(int32_t width, int32_t height, int32_t pitch) : frame(width, height, pitch) {
  frame.Attach(target);
  Clear(0);
}

ScreenPolygon& RasterTest::Polygon(std::initializer_list<ScreenVertex> vertices, float transparency) {
  // A deque keeps its elements in place as it grows, so earlier polygons and their vertex pointers
  // stay valid.
  std::vector<ScreenVertex>& list = vertexLists_.emplace_back(vertices);
  ScreenPolygon& polygon = polygons_.emplace_back();
  polygon.vertexCount = static_cast<uint32_t>(list.size());
  polygon.vertices = list.data();
  polygon.surface = &surface;
  polygon.transparency = transparency;
  return polygon;
}

ScreenPolygon& RasterTest::Rect(float x0, float y0, float x1, float y1, float transparency) {
  return Polygon({Vertex(x0, y0), Vertex(x1, y0), Vertex(x1, y1), Vertex(x0, y1)}, transparency);
}

// Needs an earlier Polygon or Rect call. Change attributes only: adding vertices could move the
// array the polygon points to.
std::vector<ScreenVertex>& RasterTest::Vertices() {
  return vertexLists_.back();
}

void RasterTest::Clear(uint32_t colour) {
  // Fills whole rows, padding included, which gives PaddingTouched its known background.
  std::fill(frame.pixels(), frame.pixels() + static_cast<size_t>(frame.pitch()) * frame.height(), colour);
}

// Compares all 32 bits, unlike Pixel, so the background must include the fourth byte.
std::vector<std::pair<int32_t, int32_t>> RasterTest::Covered(uint32_t background) const {
  std::vector<std::pair<int32_t, int32_t>> covered;
  for (int32_t y = 0; y < frame.height(); ++y)
    for (int32_t x = 0; x < frame.width(); ++x)
      if (frame.Pixel(x, y) != background) covered.emplace_back(x, y);
  return covered;
}

bool RasterTest::PaddingTouched(uint32_t background) const {
  for (int32_t y = 0; y < frame.height(); ++y)
    for (int32_t x = frame.width(); x < frame.pitch(); ++x)
      if (frame.Pixel(x, y) != background) return true;
  return false;
}
