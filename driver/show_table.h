#pragma once
// The fixed show: its eleven scenes with their data-file keys and scales in four groups, and its eleven
// timed segments. Times are milliseconds after the show's start (the music's start).

#include <cstdint>

constexpr int32_t SHOW_SCENE_COUNT = 11;
constexpr int32_t SHOW_GROUP_COUNT = 4;
constexpr int32_t SHOW_SEGMENT_COUNT = 11;
constexpr uint32_t SHOW_LENGTH = 210000;

inline constexpr char SHOW_DATA_FILE[] = "lumavo.klx";
inline constexpr char SHOW_MUSIC_KEY[] = "d:/lumavo/bgm/mush.mo3";

struct ShowSceneEntry {
  const char* sceneKey;
  const char* trackKey;  // none: the scene has no draw-order track
  float worldScale;
  float keyScale;
  int32_t group;  // 1 to 4
};

extern const ShowSceneEntry showScenes[SHOW_SCENE_COUNT];

enum SegmentFlags : uint32_t {
  SEGMENT_UPDATE_FIRST = 1u << 0,   // the scene is updated before its clock advances
  SEGMENT_DEPTH_AND_FOG = 1u << 1,  // fog and depth buffer on, the opening letterbox, both off afterwards
  SEGMENT_WAIT_WATCHES = 1u << 2,   // the wait after the group load ends early when the show stops
};

constexpr uint32_t RESET_TO_NOW = UINT32_MAX;  // the scene clock restarts at the current tick

struct ShowSegment {
  int32_t scene;        // index into showScenes
  uint32_t clockReset;  // the tick the scene clock restarts at, after the show's start; or RESET_TO_NOW
  uint32_t end;
  uint32_t flags;      // SegmentFlags
  int32_t nextGroup;   // 0, or the group loaded after this segment (the one before it is freed first)
  uint32_t waitUntil;  // with nextGroup: the end of the gap the load falls in
};

extern const ShowSegment showSegments[SHOW_SEGMENT_COUNT];
