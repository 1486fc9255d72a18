// The committing clippers. ClipAndProject takes the polygon staged at the cursors in camera space, cuts
// it at the near plane, projects it into the layout and cuts it at the four edges of the clip window;
// ClipScreen does the edge cuts alone for a polygon staged in layout space. Both then scale the result to
// render pixels and commit it over the staged vertices.
//
// Every cut is Sutherland-Hodgman: the ring of vertices is walked edge by edge, keeping the vertices on
// the inner side and adding the crossing points. Only the attributes the surface uses are carried over;
// the others are left undefined in the committed vertices.

#include <algorithm>
#include <cmath>

#include "content/scene.h"
#include "engine/float_lanes.h"
#include "engine/projection.h"
#include "engine/raster_target.h"
#include "engine/renderer.h"

namespace {
// The clippers work on two local rings; a polygon that would outgrow them is rejected.
constexpr uint32_t RING_CAPACITY = 1024;

struct CarriedAttributes {
  bool stage[STAGE_COUNT];
  bool colour, specular;

  explicit CarriedAttributes(const Surface& surface) {
    for (int k = 0; k < STAGE_COUNT; ++k) stage[k] = surface.renderFlags & STAGE_RENDER_FLAG[k];
    colour = surface.renderFlags & SURF_GOURAUD;
    specular = surface.options & SURFOPT_HIGHLIGHT;
  }
};

uint32_t LerpBytes(uint32_t c0, uint32_t c1, float t) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const float b0 = static_cast<float>((c0 >> shift) & 0xFF), b1 = static_cast<float>((c1 >> shift) & 0xFF);
    // Held to a byte, which a crossing's t keeps it to anyway; a NaN t (a crossing of broken geometry,
    // which the commit drops) gives 0 instead of an undefined conversion.
    const float b = b1 + t * (b0 - b1);
    out |= static_cast<uint32_t>(b > 0.0f ? std::min(b, 255.0f) : 0.0f) << shift;
  }
  return out;
}

// The colour bytes, and the texture coordinates of the stages from `firstLinear` on, straight from
// v1 towards v0 by t.
void LerpCarried(const ScreenVertex& v0, const ScreenVertex& v1, float t, const CarriedAttributes& carried,
                 int firstLinear, ScreenVertex& out) {
  for (int k = firstLinear; k < STAGE_COUNT; ++k) {
    if (!carried.stage[k]) continue;
    out.u[k] = v1.u[k] + t * (v0.u[k] - v1.u[k]);
    out.v[k] = v1.v[k] + t * (v0.v[k] - v1.v[k]);
  }
  if (carried.colour) out.colour = LerpBytes(v0.colour, v1.colour, t);
  if (carried.specular) out.specular = LerpBytes(v0.specular, v1.specular, t);
}

// The near-plane crossing: everything straight in camera space.
struct NearPlane {
  float nearClip;
  bool Inside(const ScreenVertex& v) const { return v.z >= nearClip; }
  void Cross(const ScreenVertex& v0, const ScreenVertex& v1, const CarriedAttributes& carried,
             ScreenVertex& out) const {
    const float t = (nearClip - v1.z) * (1.0f / (v0.z - v1.z));
    out.x = v1.x + t * (v0.x - v1.x);
    out.y = v1.y + t * (v0.y - v1.y);
    out.z = nearClip;
    LerpCarried(v0, v1, t, carried, STAGE_COLOUR, out);
  }
};

// A clip-window edge on the projected x (Axis 0) or y (Axis 1); Upper: inside below or at the edge.
// Depth is interpolated in 1/z and the stage-0 coordinates perspective-correctly, since the cut lies in
// screen space.
template <int Axis, bool Upper>
struct WindowEdge {
  float edge;
  static float Coordinate(const ScreenVertex& v) { return Axis == 0 ? v.x : v.y; }
  bool Inside(const ScreenVertex& v) const { return Upper ? Coordinate(v) <= edge : Coordinate(v) >= edge; }
  void Cross(const ScreenVertex& v0, const ScreenVertex& v1, const CarriedAttributes& carried,
             ScreenVertex& out) const {
    const float a0 = Coordinate(v0), a1 = Coordinate(v1);
    const float t = (edge - a1) * (1.0f / (a0 - a1));
    if (Axis == 0) {
      out.x = edge;
      out.y = v1.y + t * (v0.y - v1.y);
    } else {
      out.y = edge;
      out.x = v1.x + t * (v0.x - v1.x);
    }
    const float w0 = 1.0f / v0.z, w1 = 1.0f / v1.z;
    out.z = 1.0f / ((w0 - w1) * t + w1);
    if (carried.stage[STAGE_COLOUR]) {
      out.u[0] = ((v0.u[0] * w0 - v1.u[0] * w1) * t + v1.u[0] * w1) * out.z;
      out.v[0] = ((v0.v[0] * w0 - v1.v[0] * w1) * t + v1.v[0] * w1) * out.z;
    }
    LerpCarried(v0, v1, t, carried, STAGE_ENVIRONMENT, out);
  }
};

// One cut from `in` (count vertices, closed by returning to vertex 0) into `out`. Returns the new count,
// 0 when fewer than 3 vertices are left or the ring would overflow.
template <typename Plane>
uint32_t Cut(const Plane& plane, const ScreenVertex* in, uint32_t count, ScreenVertex* out,
             const CarriedAttributes& carried) {
  uint32_t written = 0;
  bool inside = plane.Inside(in[0]);
  for (uint32_t i = 0; i < count; ++i) {
    const ScreenVertex& a = in[i];
    const ScreenVertex& b = in[i + 1 == count ? 0 : i + 1];
    const bool nextInside = plane.Inside(b);
    if (written + 2 > RING_CAPACITY) return 0;
    if (inside) out[written++] = a;
    if (inside != nextInside) plane.Cross(a, b, carried, out[written++]);
    inside = nextInside;
  }
  return written >= 3 ? written : 0;
}

// Scales the clipped vertices to render pixels over the staged ones and commits them. A polygon that
// needed no cut is scaled where it was staged.
bool CommitRing(Renderer& renderer, const ScreenVertex* ring, uint32_t count, bool nearCut) {
  // A concave polygon can grow by more than one vertex per cut: make sure the result still fits.
  if (renderer.vertexCursor + count > renderer.vertexPool + renderer.vertexCapacity) return false;
  // Broken geometry (a NaN point from a deformation gone wrong) passes every clip comparison; the
  // rasterizer would then walk rows from the far end of the integer range, so it never gets that far.
  // Vertices scaled before a later one turns out broken are left behind the cursor, uncommitted.
  const float scaleX = renderer.rasterTarget->screenScaleX, scaleY = renderer.rasterTarget->screenScaleY;
  ScreenVertex* out = renderer.vertexCursor;
  for (uint32_t i = 0; i < count; ++i) {
    if (!std::isfinite(ring[i].x) || !std::isfinite(ring[i].y) || !std::isfinite(ring[i].z)) return false;
    if (ring != out) out[i] = ring[i];
    out[i].x *= scaleX;
    out[i].y *= scaleY;
  }
  renderer.CommitStaged(count, nearCut);
  return true;
}

struct ClipWindow {
  WindowEdge<1, false> top;
  WindowEdge<1, true> bottom;
  WindowEdge<0, false> left;
  WindowEdge<0, true> right;
  Float4 lowest, highest;  // (left, top) and (right, bottom), for the edges' tests two lanes at a time

  // The edges' bits in RingOutside, as the lane tests give them.
  static constexpr uint32_t LEFT = 1, TOP = 2, RIGHT = 4, BOTTOM = 8;

  explicit ClipWindow(const Scene& scene)
      : top{static_cast<float>(scene.clipTop)},
        bottom{static_cast<float>(scene.clipBottom)},
        left{static_cast<float>(scene.clipLeft)},
        right{static_cast<float>(scene.clipRight)},
        lowest{left.edge, top.edge, 0.0f, 0.0f},
        highest{right.edge, bottom.edge, 0.0f, 0.0f} {}

  // The edges a vertex lies outside of: the negated comparisons of WindowEdge::Inside, so that a NaN
  // coordinate lies on no inner side.
  uint32_t Outside(const ScreenVertex& v) const {
    const Float4 xy = LoadFloat2(&v.x);
    const uint32_t inside = (LaneBits(xy >= lowest) & 3) | (LaneBits(xy <= highest) & 3) << 2;
    return ~inside & 15;
  }
};

// The edges some vertex of a ring lies outside of, and those every vertex does.
struct RingOutside {
  uint32_t some = 0, every = 15;

  RingOutside(const ClipWindow& window, const ScreenVertex* ring, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t outside = window.Outside(ring[i]);
      some |= outside;
      every &= outside;
    }
  }
};

// Cuts the layout-space polygon at the clip window and commits it. Most polygons of an object that
// reaches out of the window lie wholly inside it: they are committed where they are, without a copy.
// Of the others, a cut that would keep every vertex is left out and one that would keep none drops the
// polygon at once; the real cuts ping-pong between `ring` and a spare ring.
bool CommitInWindow(Renderer& renderer, const ScreenVertex* vertices, uint32_t count, ScreenVertex* ring,
                    bool nearCut) {
  const ClipWindow window(*renderer.currentScene);
  RingOutside outside(window, vertices, count);
  if (outside.some == 0) return CommitRing(renderer, vertices, count, nearCut);
  const CarriedAttributes carried(*renderer.polygonCursor->surface);
  ScreenVertex spare[RING_CAPACITY];
  const ScreenVertex* current = vertices;
  const auto cut = [&](const auto& edge, uint32_t bit) {
    // A full ring would overflow even a cut that keeps every vertex.
    if (!(outside.some & bit)) return count < RING_CAPACITY;
    if (outside.every & bit) return false;
    ScreenVertex* out = current == ring ? spare : ring;
    count = Cut(edge, current, count, out, carried);
    current = out;
    outside = RingOutside(window, current, count);
    return count != 0;
  };
  return cut(window.top, ClipWindow::TOP) && cut(window.bottom, ClipWindow::BOTTOM) &&
         cut(window.left, ClipWindow::LEFT) && cut(window.right, ClipWindow::RIGHT) &&
         CommitRing(renderer, current, count, nearCut);
}
}  // namespace

bool Renderer::ClipAndProject() {
  ScreenPolygon& polygon = *polygonCursor;
  const uint32_t staged = polygon.vertexCount;
  if (staged < 3 || staged > MAX_CLIPPED_VERTICES) return false;
  const Scene& scene = *currentScene;
  const NearPlane near{scene.nearClip};
  // A polygon wholly beyond the near plane would come out of its cut as it went in: it is projected
  // where it was staged. A NaN depth is neither beyond the plane nor in front of it: such a polygon
  // goes through the cut, unflagged.
  bool beyond = true, nearCut = false;
  for (uint32_t i = 0; i < staged; ++i) {
    beyond &= near.Inside(polygon.vertices[i]);
    nearCut |= polygon.vertices[i].z < scene.nearClip;
  }
  ScreenVertex ring[RING_CAPACITY];
  ScreenVertex* vertices = polygon.vertices;
  uint32_t count = staged;
  if (!beyond) {
    count = Cut(near, polygon.vertices, staged, ring, CarriedAttributes(*polygon.surface));
    if (!count) return false;
    vertices = ring;
  }
  const Projection projection(scene);
  for (uint32_t i = 0; i < count; ++i) projection.Apply(vertices[i]);
  return CommitInWindow(*this, vertices, count, ring, nearCut);
}

bool Renderer::ClipScreen() {
  const ScreenPolygon& polygon = *polygonCursor;
  const uint32_t staged = polygon.vertexCount;
  if (staged < 3 || staged > MAX_CLIPPED_VERTICES) return false;
  ScreenVertex ring[RING_CAPACITY];
  return CommitInWindow(*this, polygon.vertices, staged, ring, false);
}
