#pragma once
// Playing a scene's draw-order track (format: order_track_format.h). For each window of 40 frames the
// track lists the mesh polygons worth considering; the frame update skips every other polygon, and every
// object none of whose polygons is listed, before any work is done on them.
//
// Polygon numbers: in each frame the mesh polygons are numbered from 0 in slot order, over the objects
// of kind ENTITY_OBJECT whose polygonSize is exactly 1.0 (point-sprite objects and spark emitters take
// no numbers), each object's polygons in order.
//
// The reader never goes past the loaded bytes: a record cut short by the end of the file holds the
// entries that fit, and when the records run out the last one stays in force until the track is reset.

#include <cstdint>

#include "content/scene.h"

// Back to the first record (on every clock reset and restart of a scene with a track).
void ResetOrderTrack(Scene& scene);
// Once per update: the record of the current window, and the frame's numbering restarted.
void StepOrderTrack(Scene& scene);

enum TrackVerdict { TRACK_PROCESS, TRACK_SKIP, TRACK_STOP };

// Before a numbered object: TRACK_STOP once every listed polygon of the window has been handled (no
// later object of any kind is processed this frame), TRACK_SKIP (its numbers are counted off) when
// none of its polygons is listed.
TrackVerdict OrderTrackObjectTest(Scene& scene, const Entity& object);

// A numbered object left undrawn for another reason (its arrays do not fit the work arrays) still takes
// its numbers, and the window's entries among them are passed, so that the objects after it match
// theirs.
void PassOrderTrackPolygons(Scene& scene, const Entity& object);

inline uint32_t ReadTrackU16(const uint8_t* p) {
  return p[0] | uint32_t(p[1]) << 8;
}

// Whether polygon `number` is the next listed one of the window (and, if so, passes it).
inline bool OrderTrackAdmits(Scene& scene, uint32_t number) {
  if (scene.trackConsumed == scene.trackRecordCount || ReadTrackU16(scene.trackCursor) != number)
    return false;
  scene.trackCursor += 2;
  ++scene.trackConsumed;
  return true;
}
