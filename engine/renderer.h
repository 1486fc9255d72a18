#pragma once
// The one rendering context: the per-frame queue of projected polygons (a pool of ScreenPolygons, a pool
// of ScreenVertexes and the SortEntry index), the per-entity work arrays of the vertex stages, and the
// frame bracket. Content code sees only its RenderContext base.
//
// Every producer follows one protocol:
//   1. if !HasRoomFor(n), drop the polygon (the pools never grow during a frame);
//   2. fill the ScreenPolygon at polygonCursor, with vertices = vertexCursor, and write the n vertices
//      at vertexCursor (camera space for ClipAndProject, layout space for ClipScreen);
//   3. ClipAndProject or ClipScreen: on false nothing was committed and both cursors are unchanged; on
//      true the vertices are screen pixels, vertexCount is the clipped count and both cursors have moved;
//   4. QueuePolygon(depth, blended) at once.
// DrawFrame then sorts the queue, draws it far to near and empties it for the next frame. StartDraw and
// FinishDraw do the same in two halves: once the draw has started, the producers fill the Renderer's other
// queue while the frame is drawn from the first, so a frame's update can overlap the draw before it.

#include <cfenv>
#include <cstdint>

#include "content/render_context.h"

struct Entity;
struct LitPoint;
struct Surface;
struct Scene;
struct RasterTarget;
struct FrameTarget;
struct FrameDrawer;
class RasterBands;
struct TickClock;

// One vertex, 13 words: camera space while staged, screen pixels (x, y) with the camera depth once
// committed. Stage k's texture coordinate is (u[k], v[k]); colours are 0x00RRGGBB.
struct ScreenVertex {
  float x, y, z;
  uint32_t colour;    // Gouraud colour
  uint32_t specular;  // grey specular level in all three bytes
  float u[4], v[4];
};
static_assert(sizeof(ScreenVertex) == 13 * 4, "the vertex is 13 words");

// One queued polygon, drawn as a fan around vertex 0.
struct ScreenPolygon {
  uint32_t vertexCount;
  Entity* owner;  // the mesh entity it came from; none for flares, sparks, sprites and the backdrop
  Surface* surface;
  float transparency;  // 0 opaque .. 1 invisible
  ScreenVertex* vertices;
  uint32_t flatColour;   // the lit colour used with SURF_POLYCOLOUR
  bool nearCut = false;  // the near plane cut it (the camera is inside or grazing what it belongs to)
};

// A queued polygon's least and greatest vertex y: a frame drawn in bands tells from these alone which
// bands a polygon reaches, without visiting its vertices once per band.
struct PolygonExtent {
  float top, bottom;
};

struct SortEntry {
  uint32_t key;      // depth key; larger keys are drawn first
  uint32_t polygon;  // index in polygonPool
  Scene* scene;      // currentScene at commit
};

// The arrays one frame's queue is held in. The Renderer has two sets: the producers fill the one in its
// fields while the draw started last may still read the other.
struct QueueArrays {
  ScreenPolygon* polygonPool = nullptr;
  PolygonExtent* polygonExtents = nullptr;
  ScreenVertex* vertexPool = nullptr;
  SortEntry* sortBuffer[2] = {};
};

// Added to the key of every polygon except blended ones in hardware mode, so that those come last.
constexpr uint32_t SORT_KEY_DRAW_FIRST = 0x40000000;
// Keys are held below SORT_KEY_DRAW_FIRST so that the offset never carries into another range.
constexpr uint32_t SORT_KEY_LIMIT = SORT_KEY_DRAW_FIRST - 1;
// Room kept behind the sized part of each array.
constexpr uint32_t POLYGON_MARGIN = 1024;
constexpr uint32_t VERTEX_MARGIN = 16384;
constexpr uint32_t WORK_ARRAY_MARGIN_BYTES = 16384;
// A convex polygon gains at most one vertex per clip plane (near, top, bottom, left, right).
constexpr uint32_t CLIP_GROWTH = 5;
// The divisor the driver sizes the pools with: a frame shows at most a third of a group's polygons.
constexpr uint32_t POOL_DIVISOR = 3;

struct Renderer : RenderContext {
  Renderer() = default;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;
  ~Renderer() { FreeBuffers(); }

  uint32_t polygonCount = 0;  // polygons queued this frame; the number of the next one
  uint32_t previousPolygonCount = 0;
  SortEntry* sortBuffer[2] = {};  // producers write [0]; the sort ping-pongs between both
  SortEntry* sortCursor[2] = {};
  float* pointBuffer[2] = {};  // per-entity float triples of the vertex stages
  float* faceNormalBuffer[2] = {};
  float* cornerNormalBuffer[2] = {};
  float* pointSrc = nullptr;  // input, output and third array of the point stages
  float* pointDst = nullptr;
  float* pointSpare = nullptr;
  float* faceNormalSrc = nullptr;
  float* faceNormalDst = nullptr;
  float* faceNormalSpare = nullptr;
  float* cornerNormalSrc = nullptr;
  float* cornerNormalDst = nullptr;
  float* cornerNormalSpare = nullptr;
  LitPoint* litPoints = nullptr;           // by point index: lighting remembered through one mesh draw
  uint32_t litPointStamp = 0;              // the mesh draw under way
  uint32_t maxPolygons = 0;                // largest polygonTotal of a reserved scene
  uint16_t maxEntityPoints = 0;            // largest point count of one entity, box corners included
  uint32_t maxEntityCorners = 0;           // largest corner count of one entity
  uint32_t maxCorners = 0;                 // largest cornerTotal of a reserved scene
  std::fenv_t savedFloatEnvironment = {};  // the mode found at creation, restored at shut-down
  bool floatEnvironmentSaved = false;
  float maxDepth = 0.0f;  // largest depth queued this frame
  bool zBufferInUse = false;
  bool fogEnabled = false;
  bool realTimeClock = true;  // scene clocks follow the tick counter
  uint32_t litColour = 0;     // lighting scratch: colour of the polygon or corner being lit
  uint32_t litSpecular = 0;   // lighting scratch: grey specular

  ScreenPolygon* polygonPool = nullptr;
  PolygonExtent* polygonExtents = nullptr;  // by polygon number, beside the pool: a small array to scan
  ScreenPolygon* polygonCursor = nullptr;   // next free polygon
  ScreenVertex* vertexPool = nullptr;
  ScreenVertex* vertexCursor = nullptr;  // next free vertex
  uint32_t clearColour = 0;              // the frame's background, 0x00RRGGBB
  bool clearPending = false;             // the bands clear the software frame as they draw it
  QueueArrays drawnQueue;                // the other set: the frame started last is drawn from it
  bool drawing = false;                  // the draw started last is still under way on other threads

  // Element counts of the arrays AllocateBuffers made, in each queue set (the sort buffers hold
  // polygonCapacity each; the work arrays are counted in floats).
  uint32_t polygonCapacity = 0;
  uint32_t vertexCapacity = 0;
  uint32_t pointBufferLength = 0;
  uint32_t faceNormalBufferLength = 0;
  uint32_t cornerNormalBufferLength = 0;
  uint32_t litPointCapacity = 0;  // one per point triple the point work arrays hold

  RasterTarget* rasterTarget = nullptr;  // the driver's target: scale factors, software frame
  TickClock* tickClock = nullptr;        // the scene clocks' tick counter: real, or virtual offline
  FrameTarget* frameTarget = nullptr;    // clears, locks and presents the frame
  FrameDrawer* frameDrawer = nullptr;    // draws the queue: fillers or device; none draws nothing
  RasterBands* rasterBands = nullptr;    // draws software frames in bands at once; none: in one piece

  // Frame bracket: BeginUpdate, then BeginTarget.
  void BeginFrame(bool clearBackground);
  // What the update needs: the frame's floating-point mode and maxDepth 0. A frame that is updated but
  // never drawn has this alone, with ResetQueue in the draw's place.
  void BeginUpdate();
  // The target's clear and lock. A software frame drawn in bands is cleared by the bands instead, each its
  // own rows, as they draw it.
  void BeginTarget(bool clearBackground);
  void Present();

  // Remembers the floating-point environment found at creation and enters the frame mode.
  void EnterFrameFloatingPointMode();
  // Puts back what EnterFrameFloatingPointMode found; nothing when it was never called.
  void RestoreFloatingPointMode();

  // Folds one loaded scene's totals into the capacities: the larger of both values, or their sum.
  void Reserve(const Scene& scene, bool accumulate);
  // Frees and re-creates every array, zero-filled, from the capacities (the sized parts divided by
  // `divisor`, which is 1 or more), then resets the queue. False when memory runs out; every array is
  // then released. No draw may be under way (FinishDraw), here nor in FreeBuffers.
  bool AllocateBuffers(uint32_t divisor);
  // The pool sizes AllocateBuffers(divisor) makes from the current capacities.
  uint32_t PolygonPoolSize(uint32_t divisor) const { return maxPolygons / divisor + POLYGON_MARGIN; }
  uint32_t VertexPoolSize(uint32_t divisor) const { return maxCorners / divisor + VERTEX_MARGIN; }
  void FreeBuffers();
  void ResetQueue();

  // Whether a polygon of `vertexCount` staged vertices still fits, clip growth included.
  bool HasRoomFor(uint32_t vertexCount) const;
  // Commits the staged polygon with its final vertexCount: both cursors move past it.
  void CommitStaged(uint32_t vertexCount, bool nearCut = false);
  // The committing clippers of the protocol (engine/clip.cpp).
  bool ClipAndProject();
  bool ClipScreen();
  // One sprite square around each of the object's camera-space points (engine/point_sprites.cpp).
  void DrawPointSprites(Entity& object, const float* points);
  // Destroys every image of the shared cache and empties it, once a group of scenes is released
  // (engine/scene_playback.cpp).
  void ReleaseTextureList();
  // Appends the sort entry of the polygon just committed. `depth` is camera-space depth; blended
  // polygons come after all others in hardware mode. False, with the polygon taken back off the pools,
  // when the sort buffer is full.
  bool QueuePolygon(float depth, bool blended);

  // Orders sortBuffer[0][0 .. polygonCount - 1] by ascending key, stably; the two sort buffers may
  // trade places on the way (raster/).
  void SortQueue();
  // Draws the queue with the frameDrawer, then empties it: StartDraw and FinishDraw at once.
  void DrawFrame();
  // Sorts the queue and starts drawing it with the frameDrawer, then gives the producers the other queue
  // set, empty. True while the draw goes on on other threads: until FinishDraw, the next frame may be
  // updated, but the target must not be presented, locked or changed.
  bool StartDraw();
  // Returns once the frame StartDraw began is complete; nothing when none is under way.
  void FinishDraw();
  // The producers' queue set, as it stands in the fields, and a set put there.
  QueueArrays ProducerQueue() const;
  void UseQueue(const QueueArrays& queue);
};
