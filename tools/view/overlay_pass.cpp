/*
 * Paints the overlays by rasterizing the queued polygons again in software. DrawOverlays runs at
 * most one pass that replaces the picture, then tints the near-cut polygons and lays the wireframe
 * on top, so the order of the passes decides what stays visible. Filled passes go through
 * ScanPolygon, which hands out row spans clipped to the image; outlines go through DrawLine, which
 * clips pixel by pixel. OverlaidCopy runs the same passes on a packed copy.
 */
#include "tools/view/overlay_pass.h"

#include <algorithm>
#include <cmath>

namespace {
// Calls span(y, x0, x1) for the pixels [x0, x1) of each row whose centre lies inside the convex polygon.
template <typename Span>
void ScanPolygon(const FrameQueue& queue, const QueuedPolygon& polygon, int32_t width, int32_t height,
                 Span span) {
  // Fewer than three points enclose no area, and the check keeps p[0] from being read for an empty
  // polygon.
  if (polygon.pointCount < 3) return;
  const QueuedPoint* p = queue.points.data() + polygon.firstPoint;
  float top = p[0].y, bottom = p[0].y;
  for (uint32_t i = 1; i < polygon.pointCount; ++i)
    top = std::min(top, p[i].y), bottom = std::max(bottom, p[i].y);
  // ceil(v - 0.5) is the first row whose centre is not above v: a top of 2.5 gives row 2, one of
  // 2.6 row 3. The exclusive end uses the same formula, so polygons that share an edge neither
  // overlap nor leave a gap.
  const int32_t y0 = std::max<int32_t>(0, static_cast<int32_t>(std::ceil(top - 0.5f)));
  const int32_t y1 = std::min<int32_t>(height, static_cast<int32_t>(std::ceil(bottom - 0.5f)));
  for (int32_t y = y0; y < y1; ++y) {
    const float cy = y + 0.5f;
    // A convex outline meets a row in one stretch, so the outermost crossings are enough; left
    // stays above right when no edge crosses.
    float left = 1e30f, right = -1e30f;
    for (uint32_t i = 0; i < polygon.pointCount; ++i) {
      const QueuedPoint& a = p[i];
      const QueuedPoint& b = p[(i + 1) % polygon.pointCount];
      // An end exactly on the centre counts as above it, so a shared corner is not missed, and a
      // level edge is skipped, which keeps the division below from a zero divisor.
      if ((a.y <= cy) == (b.y <= cy)) continue;  // the edge does not cross this row's centre
      const float x = a.x + (cy - a.y) * (b.x - a.x) / (b.y - a.y);
      left = std::min(left, x), right = std::max(right, x);
    }
    if (left > right) continue;
    const int32_t x0 = std::max<int32_t>(0, static_cast<int32_t>(std::ceil(left - 0.5f)));
    const int32_t x1 = std::min<int32_t>(width, static_cast<int32_t>(std::ceil(right - 0.5f)));
    if (x0 < x1) span(y, x0, x1);
  }
}

// A line of single pixels from a to b, both ends included, the parts outside the image left out.
void DrawLine(const FrameImage& image, QueuedPoint a, QueuedPoint b, uint32_t colour) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  // The longer axis sets the step count, so no step moves more than one pixel on either axis.
  const int steps = static_cast<int>(std::ceil(std::max(std::fabs(dx), std::fabs(dy))));
  for (int i = 0; i <= steps; ++i) {
    // Zero steps means both ends coincide: one point is drawn and nothing is divided by zero.
    const float t = steps ? static_cast<float>(i) / steps : 0.0f;
    // floor, not a plain cast: -0.5 has to become -1 and be left out, where a cast would put it in
    // column 0.
    const int32_t x = static_cast<int32_t>(std::floor(a.x + dx * t));
    const int32_t y = static_cast<int32_t>(std::floor(a.y + dy * t));
    if (x >= 0 && y >= 0 && x < image.width && y < image.height)
      image.pixels[size_t(y) * image.pitch + x] = colour;
  }
}

void DrawOutline(const FrameQueue& queue, const QueuedPolygon& polygon, const FrameImage& image,
                 uint32_t colour) {
  const QueuedPoint* p = queue.points.data() + polygon.firstPoint;
  for (uint32_t i = 0; i < polygon.pointCount; ++i)
    DrawLine(image, p[i], p[(i + 1) % polygon.pointCount], colour);
}

// `level` must stay within 0 to 255, or it spills into the next channel.
uint32_t Grey(uint32_t level) {
  return level << 16 | level << 8 | level;
}

uint32_t HalfWay(uint32_t a, uint32_t b) {
  // Clearing each channel's lowest bit keeps the shift from pushing it into the channel below; the
  // price is rounding down, 0xFF with 0xFF giving 0xFE.
  return ((a & 0xFEFEFE) >> 1) + ((b & 0xFEFEFE) >> 1);
}

void DrawOverdraw(const FrameQueue& queue, const FrameImage& image) {
  std::vector<uint16_t> counts;
  CountOverdraw(queue, image.width, image.height, counts);
  for (int32_t y = 0; y < image.height; ++y)
    for (int32_t x = 0; x < image.width; ++x)
      image.pixels[size_t(y) * image.pitch + x] =
          OVERDRAW_COLOURS[std::min<int>(counts[size_t(y) * image.width + x], OVERDRAW_LEVELS - 1)];
}

// Every polygon in painter's order in a grey of its key: the nearest key of the frame white, the farthest
// dark, so that a polygon drawn over a nearer one shows as a dark patch in a bright one.
void DrawSortKeys(const FrameQueue& queue, const FrameImage& image) {
  for (int32_t y = 0; y < image.height; ++y)
    std::fill_n(image.pixels + size_t(y) * image.pitch, image.width, 0u);
  if (queue.polygons.empty()) return;
  uint32_t nearest = UINT32_MAX, farthest = 0;
  for (const QueuedPolygon& polygon : queue.polygons)
    nearest = std::min(nearest, polygon.key), farthest = std::max(farthest, polygon.key);
  // At least 1, so that a frame whose keys are all equal does not divide by zero.
  const double range = std::max<double>(1.0, static_cast<double>(farthest) - nearest);
  for (uint32_t index : queue.drawOrder) {
    const QueuedPolygon& polygon = queue.polygons[index];
    // The farthest key gets 48, still apart from the black background, and the nearest 255. With
    // keys from 100 to 300, key 200 gives 48 + 103 = 151.
    const uint32_t grey = 48 + static_cast<uint32_t>(207.0 * (farthest - polygon.key) / range);
    ScanPolygon(queue, polygon, image.width, image.height, [&](int32_t y, int32_t x0, int32_t x1) {
      std::fill(image.pixels + size_t(y) * image.pitch + x0, image.pixels + size_t(y) * image.pitch + x1,
                Grey(grey));
    });
  }
}

void DrawNearCuts(const FrameQueue& queue, const FrameImage& image) {
  for (const QueuedPolygon& polygon : queue.polygons) {
    if (!polygon.nearCut) continue;
    ScanPolygon(queue, polygon, image.width, image.height, [&](int32_t y, int32_t x0, int32_t x1) {
      uint32_t* row = image.pixels + size_t(y) * image.pitch;
      // Blends with what the row already holds, so where two cut polygons overlap a quarter of the
      // picture is left.
      for (int32_t x = x0; x < x1; ++x) row[x] = HalfWay(row[x], NEAR_CUT_COLOUR);
    });
    DrawOutline(queue, polygon, image, NEAR_CUT_COLOUR);
  }
}
}  // namespace

void CountOverdraw(const FrameQueue& queue, int32_t width, int32_t height, std::vector<uint16_t>& counts) {
  counts.assign(size_t(width) * height, 0);
  for (const QueuedPolygon& polygon : queue.polygons)
    ScanPolygon(queue, polygon, width, height, [&](int32_t y, int32_t x0, int32_t x1) {
      // The count stops at 65535; wrapping to 0 would show the most crowded pixel as an empty one.
      for (uint16_t* c = counts.data() + size_t(y) * width + x0; c != counts.data() + size_t(y) * width + x1;
           ++c)
        if (*c != UINT16_MAX) ++*c;
    });
}

void DrawOverlays(const FrameQueue& queue, uint32_t overlays, const FrameImage& image) {
  // Both passes replace the whole picture, so with both bits set only the heat map is drawn.
  if (overlays & OVERLAY_OVERDRAW)
    DrawOverdraw(queue, image);
  else if (overlays & OVERLAY_SORT_KEYS)
    DrawSortKeys(queue, image);
  if (overlays & OVERLAY_NEAR_CUT) DrawNearCuts(queue, image);
  if (overlays & OVERLAY_WIREFRAME)
    for (uint32_t index : queue.drawOrder) {
      const QueuedPolygon& polygon = queue.polygons[index];
      DrawOutline(queue, polygon, image, polygon.mesh ? WIRE_MESH_COLOUR : WIRE_OTHER_COLOUR);
    }
}

FrameImage OverlaidCopy(const FrameImage& frame, const FrameQueue& queue, uint32_t overlays,
                        std::vector<uint32_t>& store) {
  // The returned image points into `store`, which must outlive it and not be resized meanwhile.
  store.resize(size_t(frame.width) * frame.height);
  for (int32_t y = 0; y < frame.height; ++y)
    std::copy_n(frame.pixels + size_t(y) * frame.pitch, frame.width, store.data() + size_t(y) * frame.width);
  const FrameImage copy{store.data(), frame.width, frame.height, frame.width};
  DrawOverlays(queue, overlays, copy);
  return copy;
}
