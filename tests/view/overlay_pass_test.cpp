// The overlay pass on hand-made queues whose pictures are small enough to write out: the wireframe's
// outlines (mesh and non-mesh colours, drawn over the picture, clipped at the edges) and the overdraw
// counts of polygons that overlap, touch and leave the frame.

#include "tools/view/overlay_pass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
constexpr uint32_t PICTURE = 0x203040;

struct Shape {
  std::vector<QueuedPoint> points;
  bool mesh = true;
  uint32_t key = 0;
};

FrameQueue QueueOf(const std::vector<Shape>& shapes) {
  FrameQueue queue;
  for (const Shape& shape : shapes) {
    QueuedPolygon polygon;
    polygon.firstPoint = static_cast<uint32_t>(queue.points.size());
    polygon.pointCount = static_cast<uint32_t>(shape.points.size());
    polygon.mesh = shape.mesh;
    polygon.key = shape.key;
    queue.points.insert(queue.points.end(), shape.points.begin(), shape.points.end());
    queue.drawOrder.push_back(static_cast<uint32_t>(queue.polygons.size()));
    queue.polygons.push_back(polygon);
  }
  return queue;
}

// One character per pixel: '.' the picture untouched, 'm' the mesh colour, 'o' the other one.
std::vector<std::string> WireframeArt(const FrameQueue& queue, int width, int height) {
  std::vector<uint32_t> pixels(size_t(width) * height, PICTURE);
  DrawOverlays(queue, OVERLAY_WIREFRAME, {pixels.data(), width, height, width});
  std::vector<std::string> art(height, std::string(width, '?'));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t p = pixels[size_t(y) * width + x];
      art[y][x] = p == PICTURE ? '.' : p == WIRE_MESH_COLOUR ? 'm' : p == WIRE_OTHER_COLOUR ? 'o' : '?';
    }
  return art;
}

std::vector<std::string> OverdrawArt(const FrameQueue& queue, int width, int height) {
  std::vector<uint16_t> counts;
  CountOverdraw(queue, width, height, counts);
  std::vector<std::string> art(height, std::string(width, '?'));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      art[y][x] = counts[size_t(y) * width + x] ? char('0' + counts[size_t(y) * width + x]) : '.';
  return art;
}

TEST(OverlayPass, WireframeOutlinesMeshesAndOthersAndClipsAtTheEdges) {
  // A mesh square, and a flare triangle that runs off the right and bottom edges.
  const FrameQueue queue =
      QueueOf({{{{1, 1}, {5, 1}, {5, 4}, {1, 4}}}, {{{7.5f, 4.5f}, {12, 4.5f}, {7.5f, 9}}, false}});
  const std::vector<std::string> expected = {
      "..........",  //
      ".mmmmm....",  //
      ".m...m....",  //
      ".m...m....",  //
      ".mmmmm.ooo",  //
      ".......o..",  //
      ".......o..",  //
  };
  EXPECT_EQ(WireframeArt(queue, 10, 7), expected);
}

TEST(OverlayPass, OverdrawCountsEveryPolygonOverAPixelCentre) {
  // Two overlapping rectangles, a third that shares an edge with the first (no pixel counted twice
  // along it) and a triangle half outside the frame, over the second's corner.
  const FrameQueue queue = QueueOf({{{{0, 0}, {4, 0}, {4, 3}, {0, 3}}},
                                    {{{2, 1}, {7, 1}, {7, 4}, {2, 4}}},
                                    {{{4, 0}, {6, 0}, {6, 1}, {4, 1}}},
                                    {{{6, 3}, {10, 3}, {10, 7}}}});
  const std::vector<std::string> expected = {
      "111111..",  //
      "1122111.",  //
      "1122111.",  //
      "..111121",  //
      ".......1",  //
  };
  EXPECT_EQ(OverdrawArt(queue, 8, 5), expected);
}

TEST(OverlayPass, HeatMapColoursByCountAndSaturates) {
  // Ten copies of one square: the colour of the last level, which stands for that many or more.
  std::vector<Shape> shapes(10, Shape{{{0, 0}, {2, 0}, {2, 2}, {0, 2}}});
  const FrameQueue queue = QueueOf(shapes);
  std::vector<uint32_t> pixels(3 * 2, PICTURE);
  DrawOverlays(queue, OVERLAY_OVERDRAW, {pixels.data(), 3, 2, 3});
  EXPECT_EQ(pixels, (std::vector<uint32_t>{OVERDRAW_COLOURS[OVERDRAW_LEVELS - 1],
                                           OVERDRAW_COLOURS[OVERDRAW_LEVELS - 1], OVERDRAW_COLOURS[0],
                                           OVERDRAW_COLOURS[OVERDRAW_LEVELS - 1],
                                           OVERDRAW_COLOURS[OVERDRAW_LEVELS - 1], OVERDRAW_COLOURS[0]}));
}
TEST(OverlayPass, SortKeysShadeNearestWhiteAndNearCutsShowInMagenta) {
  // A near square and a far one that overlaps it, drawn far to near: where they overlap the near
  // one's white wins; the far one is the darkest grey. The near one was cut by the near plane.
  FrameQueue queue =
      QueueOf({{{{0, 0}, {3, 0}, {3, 2}, {0, 2}}, true, 10}, {{{2, 0}, {5, 0}, {5, 2}, {2, 2}}, true, 90}});
  queue.drawOrder = {1, 0};
  std::vector<uint32_t> pixels(6 * 2, PICTURE);
  const FrameImage image{pixels.data(), 6, 2, 6};
  DrawOverlays(queue, OVERLAY_SORT_KEYS, image);
  EXPECT_EQ(pixels[2], 0xFFFFFFu) << "the overlap shows the nearer key";
  EXPECT_EQ(pixels[4], 0x303030u) << "the farthest key is the darkest grey";
  EXPECT_EQ(pixels[5], 0u) << "no polygon: black";
  queue.polygons[0].nearCut = true;
  DrawOverlays(queue, OVERLAY_SORT_KEYS | OVERLAY_NEAR_CUT, image);
  EXPECT_EQ(pixels[0], NEAR_CUT_COLOUR) << "the cut polygon's outline";
  EXPECT_EQ(pixels[4], 0x303030u) << "an uncut polygon keeps its grey";
}
}  // namespace
