#pragma once
// The previewer's window picture: the frame fitted into the window with its aspect kept, the head-up
// text in the top-left corner (with the overlay legend), the log pane in the top-right one, the pool
// bar in the bottom-left and the timeline along the bottom edge. The middle of the picture stays clear.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/view/frame_queue.h"
#include "tools/view/overlay_pass.h"

struct ViewRect {
  int32_t x = 0, y = 0, width = 0, height = 0;
  bool Contains(int32_t px, int32_t py) const {
    return px >= x && py >= y && px < x + width && py < y + height;
  }
};

// What the head-up display shows.
struct HeadUpState {
  std::string name;                                  // the scene's key, or "show"
  int32_t frame = 0, firstFrame = 0, lastFrame = 0;  // the timeline's position and range, whole frames
  uint32_t timeMs = 0;                               // scene time, or show time
  uint32_t polygons = 0, meshPolygons = 0;
  double updateMs = 0, drawMs = 0;
  const char* mode = "software";
  bool paused = false, freeCamera = false;
  uint32_t overlays = 0;  // OverlayBit
  bool visible = true;    // H: text and timeline
  bool logVisible = false;
  std::vector<std::string> log;  // the warnings of the last load
  const char* logTitle = "log of the last load";
  std::string status;  // the last action's message, e.g. where a screenshot went
  std::string error;   // a failed load: shown even while the rest is hidden
  PoolUse pools;
};

// The head-up figures read from the frame's queue: its polygons, those of meshes among them, the pools' use.
void CountQueue(const FrameQueue& queue, HeadUpState& hud);

// The rectangle the frame fills inside a window of `windowWidth` x `windowHeight`, centred, aspect kept.
ViewRect FitFrame(int32_t frameWidth, int32_t frameHeight, int32_t windowWidth, int32_t windowHeight);

// The timeline's rectangle in the window; the frame a position along it stands for.
ViewRect TimelineRect(int32_t windowWidth, int32_t windowHeight);
int32_t TimelineFrame(int32_t x, int32_t windowWidth, int32_t firstFrame, int32_t lastFrame);

// Fills `canvas` (the window's pixels): black, the frame scaled into FitFrame, the head-up parts over it.
void ComposeWindow(const FrameImage& frame, const HeadUpState& state, const FrameImage& canvas);
