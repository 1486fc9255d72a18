/*
 * Owns the memory behind the frame queue and moves polygons through it. Reserve gathers capacities
 * from scenes, and AllocateBuffers turns them into two queue sets and one set of work arrays.
 * Within a frame, producers test HasRoomFor, commit with CommitStaged and index the result with
 * QueuePolygon, which relies on the commit just before it. StartDraw hands the filled set to the
 * drawer and points the fields and cursors at the other, so FinishDraw has to come before the next
 * StartDraw or any freeing.
 */
#include "engine/renderer.h"

#include <algorithm>
#include <new>

#include "content/scene.h"
#include "engine/frame_drawer.h"
#include "engine/frame_float_mode.h"
#include "engine/frame_target.h"
#include "engine/lit_points.h"
#include "engine/write_ahead.h"

namespace {

template <typename T>
bool AllocateZeroed(T*& array, uint32_t count) {
  array = new (std::nothrow) T[count]();
  return array != nullptr;
}

template <typename T>
void Release(T*& array) {
  // Deleting null does nothing, so with the pointer cleared a second release is harmless.
  delete[] array;
  array = nullptr;
}

bool AllocateQueue(QueueArrays& queue, uint32_t polygons, uint32_t vertices) {
  // The chain stops at the first failure, leaving the later pointers null as they came in, so
  // ReleaseQueue can take a half-built set.
  return AllocateZeroed(queue.polygonPool, polygons) && AllocateZeroed(queue.polygonExtents, polygons) &&
         AllocateZeroed(queue.vertexPool, vertices) && AllocateZeroed(queue.sortBuffer[0], polygons) &&
         AllocateZeroed(queue.sortBuffer[1], polygons);
}

void ReleaseQueue(QueueArrays& queue) {
  Release(queue.polygonPool);
  Release(queue.polygonExtents);
  Release(queue.vertexPool);
  Release(queue.sortBuffer[0]);
  Release(queue.sortBuffer[1]);
}

// Array sizes given in bytes of float triples, as counts of floats.
uint32_t FloatsForTriples(uint32_t tripleCount) {
  // For 100 triples this gives (1200 + 16384) / 4 = 4396 floats.
  return (12 * tripleCount + WORK_ARRAY_MARGIN_BYTES) / 4;
}

}  // namespace

void Renderer::BeginFrame(bool clearBackground) {
  BeginUpdate();
  BeginTarget(clearBackground);
}

void Renderer::BeginUpdate() {
  SetFrameFloatingPointMode();
  maxDepth = 0.0f;
  clearPending = false;
}

void Renderer::BeginTarget(bool clearBackground) {
  // With bands pending, the target is told not to clear, so the frame is cleared once. BeginUpdate
  // resets the flag, so it has to run first.
  clearPending = clearBackground && mode == RENDER_SOFTWARE && rasterBands;
  if (frameTarget && rasterTarget)
    frameTarget->BeginFrame(clearBackground && !clearPending, clearColour, *rasterTarget);
}

void Renderer::DrawFrame() {
  StartDraw();
  FinishDraw();
}

bool Renderer::StartDraw() {
  drawing = frameDrawer && frameDrawer->Start(*this);
  // Taken after Start because SortQueue may swap the two sort buffers, and the set must record
  // them as they now stand.
  const QueueArrays drawn = ProducerQueue();
  UseQueue(drawnQueue);
  drawnQueue = drawn;
  // UseQueue leaves the cursors alone; without this they would still point into the set being
  // drawn.
  ResetQueue();
  return drawing;
}

void Renderer::FinishDraw() {
  if (drawing) frameDrawer->Finish();
  drawing = false;
}

QueueArrays Renderer::ProducerQueue() const {
  return {polygonPool, polygonExtents, vertexPool, {sortBuffer[0], sortBuffer[1]}};
}

void Renderer::UseQueue(const QueueArrays& queue) {
  polygonPool = queue.polygonPool;
  polygonExtents = queue.polygonExtents;
  vertexPool = queue.vertexPool;
  sortBuffer[0] = queue.sortBuffer[0];
  sortBuffer[1] = queue.sortBuffer[1];
}

void Renderer::Present() {
  if (frameTarget) frameTarget->Present();
}

void Renderer::EnterFrameFloatingPointMode() {
  floatEnvironmentSaved = std::fegetenv(&savedFloatEnvironment) == 0;
  SetFrameFloatingPointMode();
}

void Renderer::RestoreFloatingPointMode() {
  if (floatEnvironmentSaved) std::fesetenv(&savedFloatEnvironment);
}

void Renderer::Reserve(const Scene& scene, bool accumulate) {
  if (accumulate) {
    // Two scenes of 3000 and 5000 polygons reserve 8000 when accumulated, otherwise 5000. Nothing
    // is resized until AllocateBuffers runs.
    maxPolygons += scene.polygonTotal;
    maxCorners += scene.cornerTotal;
    maxEntityCorners += scene.maxEntityCornersInScene;
    maxEntityPoints = static_cast<uint16_t>(maxEntityPoints + scene.maxEntityPointsInScene);
    return;
  }
  if (scene.polygonTotal > maxPolygons) maxPolygons = scene.polygonTotal;
  if (scene.cornerTotal > maxCorners) maxCorners = scene.cornerTotal;
  if (scene.maxEntityCornersInScene > maxEntityCorners) maxEntityCorners = scene.maxEntityCornersInScene;
  if (scene.maxEntityPointsInScene > maxEntityPoints) maxEntityPoints = scene.maxEntityPointsInScene;
}

bool Renderer::AllocateBuffers(uint32_t divisor) {
  FreeBuffers();
  // The divisor shrinks only the queue pools: 9000 polygons with divisor 3 give 3000 + 1024 = 4024
  // per set. The work arrays keep their full size, since one entity may need all of it.
  const uint32_t polygons = PolygonPoolSize(divisor);
  const uint32_t vertices = VertexPoolSize(divisor);
  const uint32_t points = FloatsForTriples(maxEntityPoints);
  const uint32_t faceNormals = 3 * (maxPolygons + POLYGON_MARGIN);
  const uint32_t cornerNormals = FloatsForTriples(maxEntityCorners);
  const uint32_t litPointCount = points / 3;
  QueueArrays producers;
  bool allocated = AllocateQueue(producers, polygons, vertices);
  // Stored before the result is checked, so that FreeBuffers can find and release a partial set.
  UseQueue(producers);
  allocated =
      allocated && AllocateQueue(drawnQueue, polygons, vertices) && AllocateZeroed(litPoints, litPointCount);
  for (int i = 0; i < 2 && allocated; ++i) {
    allocated = AllocateZeroed(pointBuffer[i], points) && AllocateZeroed(faceNormalBuffer[i], faceNormals) &&
                AllocateZeroed(cornerNormalBuffer[i], cornerNormals);
  }
  if (!allocated) {
    FreeBuffers();
    return false;
  }
  // Capacities are set only once every array exists; after a failure they stay at the zeros
  // FreeBuffers left, and HasRoomFor refuses everything.
  polygonCapacity = polygons;
  vertexCapacity = vertices;
  pointBufferLength = points;
  faceNormalBufferLength = faceNormals;
  cornerNormalBufferLength = cornerNormals;
  litPointCapacity = litPointCount;
  litPointStamp = 0;
  ResetQueue();
  return true;
}

void Renderer::FreeBuffers() {
  QueueArrays producers = ProducerQueue();
  ReleaseQueue(producers);
  // Release cleared only the local copy; this writes the nulls back so the fields do not dangle.
  UseQueue(producers);
  ReleaseQueue(drawnQueue);
  Release(litPoints);
  for (int i = 0; i < 2; ++i) {
    Release(pointBuffer[i]);
    Release(faceNormalBuffer[i]);
    Release(cornerNormalBuffer[i]);
  }
  polygonCapacity = vertexCapacity = litPointCapacity = 0;
  pointBufferLength = faceNormalBufferLength = cornerNormalBufferLength = 0;
  ResetQueue();
}

void Renderer::ResetQueue() {
  previousPolygonCount = polygonCount;
  polygonCount = 0;
  sortCursor[0] = sortBuffer[0];
  sortCursor[1] = sortBuffer[1];
  polygonCursor = polygonPool;
  vertexCursor = vertexPool;
}

bool Renderer::HasRoomFor(uint32_t vertexCount) const {
  const auto polygonsUsed = static_cast<uint64_t>(polygonCursor - polygonPool);
  const auto verticesUsed = static_cast<uint64_t>(vertexCursor - vertexPool);
  // Four staged vertices need nine free slots, because clipping writes up to five more. The sum is
  // 64-bit, so a huge count cannot wrap round and pass.
  return polygonCount < polygonCapacity && polygonsUsed < polygonCapacity &&
         verticesUsed + vertexCount + CLIP_GROWTH <= vertexCapacity;
}

void Renderer::CommitStaged(uint32_t vertexCount, bool nearCut) {
  polygonCursor->vertexCount = vertexCount;
  polygonCursor->nearCut = nearCut;
  vertexCursor += vertexCount;
  ++polygonCursor;
}

bool Renderer::QueuePolygon(float depth, bool blended) {
  if (polygonCount >= polygonCapacity) {
    // No entry can describe it: take the committed polygon back so that pool and queue stay in step.
    --polygonCursor;
    // The polygon's vertices begin where the vertex cursor stood at staging, so this undoes the
    // advance made by CommitStaged.
    vertexCursor = polygonCursor->vertices;
    return false;
  }
  const float keyScale = currentScene->keyScale;
  const float scaled = depth * keyScale;
  // Depths behind the eye or beyond the key range would wrap; pin them to the ends of the range.
  uint32_t key = 0;
  if (scaled >= static_cast<float>(SORT_KEY_LIMIT))
    key = SORT_KEY_LIMIT;
  else if (scaled > 0.0f)
    key = static_cast<uint32_t>(scaled);
  // Uses the truncated key before the offset is added: depth 12.345 at scale 100 gives key 1234
  // and depth 12.34.
  const float keyDepth = static_cast<float>(key) / keyScale;
  if (keyDepth > maxDepth) maxDepth = keyDepth;
  // In software mode blended polygons get the offset too, so they sort among the opaque ones
  // purely by depth.
  if (!(blended && mode == RENDER_HARDWARE)) key += SORT_KEY_DRAW_FIRST;
  const ScreenPolygon& polygon = polygonCursor[-1];
  PolygonExtent& extent = polygonExtents[polygonCount];
  // Measured after clipping, when y is already in screen pixels.
  extent.top = extent.bottom = polygon.vertices[0].y;
  for (uint32_t i = 1; i < polygon.vertexCount; ++i) {
    extent.top = std::min(extent.top, polygon.vertices[i].y);
    extent.bottom = std::max(extent.bottom, polygon.vertices[i].y);
  }
  *sortCursor[0]++ = SortEntry{key, polygonCount, currentScene};
  // The entry stored polygonCount as its pool index, which holds only while every commit is queued
  // at once.
  ++polygonCount;
  // Each queued polygon asks for about one polygon's worth of every pool, AHEAD entries (in the vertex
  // pool, 64-byte lines) past the cursor.
  constexpr size_t AHEAD = 48;
  WriteAhead(vertexCursor, AHEAD * 64, 4 * 64, vertexPool + vertexCapacity);
  WriteAhead(polygonCursor, AHEAD * sizeof(ScreenPolygon), 1, polygonPool + polygonCapacity);
  WriteAhead(sortCursor[0], AHEAD * sizeof(SortEntry), 1, sortBuffer[0] + polygonCapacity);
  WriteAhead(polygonExtents + polygonCount, AHEAD * sizeof(PolygonExtent), 1,
             polygonExtents + polygonCapacity);
  return true;
}
