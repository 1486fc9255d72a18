#pragma once
// The polygon set-up, edge walker and span set-up every filler shares.
//
// Coverage follows the top-left rule: a polygon covers row r when ceil(ytop) <= r < ceil(ybottom), and
// pixel x of a span when ceil(left x) <= x < ceil(right x). Edges start at the row line y = ceil(y0),
// their values prestepped by the distance to it, so that neighbouring polygons share no pixel and leave
// no gap. The left edge walks to lower vertex numbers and the right edge to higher ones; a polygon
// listed the other way round has every span reversed and draws nothing.
//
// Each filler names its interpolated attributes with an extractor (vertex -> N floats) and gets one call
// per non-empty span with the start values and per-pixel gradients of those attributes. Spans are held
// to the target, so that rounding at the clip window's edge can never write outside the frame.

#include <algorithm>
#include <cstdint>

#include "engine/raster_target.h"
#include "engine/renderer.h"
#include "raster/fixed_point.h"

// N attributes in vectors of four, the lanes past N held at 0: an edge's and a span's set-up work on
// whole vectors, every lane by the same single-precision operations as one attribute alone would be.
template <int N>
struct Attributes {
  using Lanes = float __attribute__((vector_size(16)));
  static constexpr int VECTORS = N > 0 ? (N + 3) / 4 : 1;
  union {
    float value[4 * VECTORS] = {};
    Lanes lanes[VECTORS];
  };

  float& operator[](int i) { return value[i]; }
  const float& operator[](int i) const { return value[i]; }
  float* data() { return value; }
  const float* data() const { return value; }
};

template <int N>
struct Span {
  int32_t y;      // row
  int32_t x;      // first pixel
  int32_t count;  // pixels x .. x + count - 1, at least 1
  Attributes<N> start;
  Attributes<N> gradient;  // per pixel
};

namespace walk_detail {

template <int N>
struct Edge {
  uint32_t vertex;  // the vertex the edge runs towards
  int32_t endRow;   // the first row below the edge
  float x, xStep;
  Attributes<N> value, step;

  // Moves on to the next edge that spans at least one row line, in `direction` (+1 or -1). False when
  // the walk has come back up: the polygon is finished.
  template <class Extract>
  bool Advance(const ScreenVertex* vertices, uint32_t n, int direction, int32_t row, const Extract& extract) {
    for (uint32_t tries = 0; tries < n; ++tries) {
      const ScreenVertex& from = vertices[vertex];
      vertex = direction > 0 ? (vertex + 1 == n ? 0 : vertex + 1) : (vertex == 0 ? n - 1 : vertex - 1);
      const ScreenVertex& to = vertices[vertex];
      const int32_t toRow = CeilToInt(to.y);
      if (toRow < row) return false;
      if (toRow == row) continue;  // horizontal at row precision: start from its far end
      endRow = toRow;
      const float height = to.y - from.y;
      const float prestep = static_cast<float>(CeilToInt(from.y)) - from.y;
      xStep = (to.x - from.x) / height;
      x = from.x + prestep * xStep;
      Attributes<N> a0, a1;
      extract(from, a0);
      extract(to, a1);
      for (int i = 0; i < Attributes<N>::VECTORS; ++i) {
        step.lanes[i] = (a1.lanes[i] - a0.lanes[i]) / height;
        value.lanes[i] = a0.lanes[i] + prestep * step.lanes[i];
      }
      return true;
    }
    return false;
  }

  void NextRow() {
    x += xStep;
    for (int i = 0; i < Attributes<N>::VECTORS; ++i) value.lanes[i] += step.lanes[i];
  }
};

// Gradients divide by the span's width plus one, and the start is the left value carried to the
// first pixel centre-line ceil(left x).
template <int N>
bool SetUpSpan(const Edge<N>& left, const Edge<N>& right, int32_t row, int32_t width, Span<N>& span) {
  int32_t xa = CeilToInt(left.x), xb = CeilToInt(right.x);
  if (xb <= xa) return false;
  if (xa < 0) xa = 0;
  if (xb > width) xb = width;
  if (xb <= xa) return false;
  const float across = right.x - left.x + 1.0f;
  const float prestep = static_cast<float>(xa) - left.x;
  for (int i = 0; i < Attributes<N>::VECTORS; ++i) {
    span.gradient.lanes[i] = (right.value.lanes[i] - left.value.lanes[i]) / across;
    span.start.lanes[i] = left.value.lanes[i] + prestep * span.gradient.lanes[i];
  }
  span.y = row;
  span.x = xa;
  span.count = xb - xa;
  return true;
}

}  // namespace walk_detail

// Walks `polygon` row by row and calls drawSpan(const Span<N>&) for every span inside the target.
template <int N, class Extract, class DrawSpan>
void WalkPolygon(const ScreenPolygon& polygon, const RasterTarget& target, const Extract& extract,
                 DrawSpan&& drawSpan) {
  using walk_detail::Edge;
  const uint32_t n = polygon.vertexCount;
  const ScreenVertex* vertices = polygon.vertices;
  if (n < 3) return;
  uint32_t top = 0;
  int32_t topRow = CeilToInt(vertices[0].y), bottomRow = topRow;
  for (uint32_t i = 1; i < n; ++i) {
    const int32_t row = CeilToInt(vertices[i].y);
    if (row < topRow) {
      topRow = row;
      top = i;
    }
    if (row > bottomRow) bottomRow = row;
  }
  // Rows above the target's band are walked without drawing: the edges reach the band's first row with
  // exactly the values a walk of the whole polygon has there, so a frame drawn in bands is the frame
  // drawn in one piece. An edge that ends above the band is not stepped at all, since its successor
  // starts afresh from the vertices.
  const int32_t drawTop = std::max({topRow, target.bandTop, int32_t{0}});
  const int32_t drawEnd = std::min({bottomRow, target.bandEnd, target.renderHeight});
  if (drawEnd <= drawTop) return;
  Edge<N> left{}, right{};
  left.vertex = right.vertex = top;
  left.endRow = right.endRow = topRow;
  int32_t row = topRow;
  while (row < drawTop) {
    if (row == left.endRow && !left.Advance(vertices, n, -1, row, extract)) return;
    if (row == right.endRow && !right.Advance(vertices, n, +1, row, extract)) return;
    const int32_t until = std::min({left.endRow, right.endRow, drawTop});
    const bool stepLeft = left.endRow > drawTop, stepRight = right.endRow > drawTop;
    for (; row < until; ++row) {
      if (stepLeft) left.NextRow();
      if (stepRight) right.NextRow();
    }
  }
  Span<N> span;
  for (; row < drawEnd; ++row) {
    if (row == left.endRow && !left.Advance(vertices, n, -1, row, extract)) return;
    if (row == right.endRow && !right.Advance(vertices, n, +1, row, extract)) return;
    if (walk_detail::SetUpSpan(left, right, row, target.renderWidth, span))
      drawSpan(static_cast<const Span<N>&>(span));
    left.NextRow();
    right.NextRow();
  }
}
