/*
 * Walks the records of a draw-order track alongside the frame's polygon numbering. StepOrderTrack
 * picks the window's record and rewinds the cursor, then the object tests compare the next listed
 * number with the running polygon counter. Both only move forward within a frame, so objects must
 * come in slot order and entries must ascend.
 */
#include "engine/order_track.h"

#include <algorithm>

#include "engine/order_track_format.h"

namespace {
const uint8_t* TrackEnd(const Scene& scene) {
  return scene.orderTrack + scene.orderTrackSize;
}

// The number of entries of the record at `record` that lie within the track.
uint32_t RecordCount(const Scene& scene, const uint8_t* record) {
  const uint8_t* end = TrackEnd(scene);
  if (end - record < 2) return 0;
  // With 7 bytes left and a stored count of 5, only (7 - 2) / 2 = 2 entries are used.
  return std::min<uint32_t>(ReadTrackU16(record), static_cast<uint32_t>(end - record - 2) / 2);
}
}  // namespace

void ResetOrderTrack(Scene& scene) {
  scene.trackRecord = scene.trackCursor =
      scene.orderTrack + std::min(scene.orderTrackSize, ORDER_TRACK_HEADER_SIZE);
  scene.trackTime = -1.0f;
  scene.trackPolygonCounter = 0;
}

void StepOrderTrack(Scene& scene) {
  // One step may cross several windows: a time of 85 moves on two records and leaves 5.
  while (scene.trackTime >= ORDER_TRACK_WINDOW) {
    scene.trackTime -= ORDER_TRACK_WINDOW;
    const uint8_t* next = scene.trackRecord + 2 + 2 * RecordCount(scene, scene.trackRecord);
    if (TrackEnd(scene) - next >= 2) scene.trackRecord = next;
  }
  scene.trackRecordCount = static_cast<uint16_t>(RecordCount(scene, scene.trackRecord));
  scene.trackCursor = scene.trackRecordCount ? scene.trackRecord + 2 : scene.trackRecord;
  scene.trackConsumed = 0;
  scene.trackPolygonCounter = 0;
}

TrackVerdict OrderTrackObjectTest(Scene& scene, const Entity& object) {
  // This test comes first because the cursor points at an entry only while some are left.
  if (scene.trackConsumed == scene.trackRecordCount) return TRACK_STOP;
  // With the counter at 100 and 20 polygons, the object owns 100 to 119, so a next entry of 120
  // skips it. When the object is to be processed, the counter is left for the caller to advance.
  if (scene.trackPolygonCounter + object.polygonCount <= ReadTrackU16(scene.trackCursor)) {
    scene.trackPolygonCounter += object.polygonCount;
    return TRACK_SKIP;
  }
  return TRACK_PROCESS;
}

void PassOrderTrackPolygons(Scene& scene, const Entity& object) {
  scene.trackPolygonCounter += object.polygonCount;
  if (!scene.hasOrderTrack) return;
  while (scene.trackConsumed < scene.trackRecordCount &&
         ReadTrackU16(scene.trackCursor) < scene.trackPolygonCounter) {
    scene.trackCursor += 2;
    ++scene.trackConsumed;
  }
}
