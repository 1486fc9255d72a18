#pragma once
// Test kit of the rasterizer tests: a small offscreen frame (with a row pitch wider than the frame, so
// that pitch mistakes show), polygons built from vertex lists, and textures made by the test itself.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <vector>

#include "content/surface.h"
#include "engine/raster_target.h"
#include "engine/renderer.h"
#include "images/tex_map.h"
#include "raster/offscreen_target.h"
#include "tests/packed_colour.h"

ScreenVertex Vertex(float x, float y, float z = 1.0f, uint32_t colour = 0);
// The vertex with coordinate set `stage` = (u, v).
ScreenVertex WithUV(ScreenVertex vertex, int stage, float u, float v);

// A texture owned by the test: the TexMap's arrays point into the vectors.
struct TestMap {
  std::vector<uint32_t> texels;
  std::vector<uint8_t> opacity, transmission;
  std::vector<uint16_t> offsets;
  std::vector<uint32_t> rowStart;
  TexMap map;
  TestMap() = default;
  TestMap(const TestMap&) = delete;
};

using TexelRule = std::function<uint32_t(uint32_t u, uint32_t v)>;
// A wrapped software texture: 256 x 256 texels, 256 per row.
void MakeWrapped(TestMap& m, const TexelRule& texel);
// A row-table texture of exactly width x height texels (no padding, so a fetch outside shows in ASan).
void MakeRowTable(TestMap& m, uint16_t width, uint16_t height, const TexelRule& texel);
// Transparency bytes for every texel of m: transmission from the rule, opacity 255 - transmission.
void SetTransmission(TestMap& m, const std::function<uint8_t(uint32_t u, uint32_t v)>& transmission);

class RasterTest : public ::testing::Test {
 protected:
  static constexpr int32_t WIDTH = 64, HEIGHT = 32, PITCH = 80;
  static void SetUpTestSuite();

  RasterTest(int32_t width = WIDTH, int32_t height = HEIGHT, int32_t pitch = PITCH);

  // A polygon over the given vertices (kept alive by the fixture), with `surface` as its surface.
  ScreenPolygon& Polygon(std::initializer_list<ScreenVertex> vertices, float transparency = 0.0f);
  // The axis-aligned rectangle x0..x1, y0..y1, listed clockwise on the screen (y down), from its top left.
  ScreenPolygon& Rect(float x0, float y0, float x1, float y1, float transparency = 0.0f);
  // The last polygon's vertices, to set their attributes.
  std::vector<ScreenVertex>& Vertices();

  void Clear(uint32_t colour);
  uint32_t Pixel(int32_t x, int32_t y) const { return frame.Pixel(x, y) & 0xFFFFFF; }
  // Pixels (x, y) of the frame that differ from `background`.
  std::vector<std::pair<int32_t, int32_t>> Covered(uint32_t background) const;
  // Whether any pixel outside the frame's width, in the pitch padding, has been written.
  bool PaddingTouched(uint32_t background) const;

  OffscreenTarget frame;
  RasterTarget target;
  Surface surface;

 private:
  std::deque<std::vector<ScreenVertex>> vertexLists_;
  std::deque<ScreenPolygon> polygons_;
};
