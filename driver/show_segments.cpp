// The show's timeline: eleven segments, each playing one scene frame after frame until its end time,
// the group loads in the gaps after segments 3, 6 and 9 with their waits, and the stops.

#include "driver/show_display.h"
#include "driver/show_observer.h"
#include "driver/show_run.h"
#include "platform/tick_clock.h"

namespace {
constexpr float LETTERBOX_START = 60.0f;  // layout pixels of each bar when segment 5 begins

bool Playing(const ShowRun& run) {
  return run.settings.showState == SHOW_PLAY;
}

uint32_t Elapsed(const ShowRun& run) {
  return run.platform.clock.Ticks() - run.showStart;
}

// The bars at the top and bottom of segment 5 shrink by the scene's frame advance, from 60 layout pixels
// to none, clipping the picture without changing its projection.
void StepLetterbox(Scene& scene, float& bar) {
  if (!(bar > 0.0f)) return;
  scene.SetViewportRect(0, static_cast<uint32_t>(bar), LAYOUT_WIDTH,
                        static_cast<uint32_t>(LAYOUT_HEIGHT - bar));
  bar -= scene.frameDelta;
  if (bar < 0.0f) scene.SetViewportRect(0, 0, LAYOUT_WIDTH, LAYOUT_HEIGHT);
}

void SwitchOffDepthAndFog(ShowRun& run) {
  Renderer& renderer = *run.renderer;
  if (renderer.zBufferInUse) {
    if (renderer.mode == RENDER_SOFTWARE) run.target.FreeDepthBuffer();
    renderer.zBufferInUse = false;
  }
  if (renderer.fogEnabled) {
    if (renderer.mode == RENDER_HARDWARE) run.platform.display.SwitchOffFog();
    renderer.fogEnabled = false;
  }
}

void StopShow(ShowSettings& settings) {
  settings.showRunning = false;
  settings.showState = SHOW_STOP;
}

void StageStarting(const ShowRun& run, FrameStage stage) {
  if (ShowObserver* observer = run.platform.observer) observer->FrameStageStarting(stage);
}

// The frame whose draw has started and that is not presented yet.
struct StartedFrame {
  bool pending = false;
  int32_t segment = 0;
  uint32_t showTime = 0;
};

// Completes the frame started last, presents it and reports it: the observer's answer.
bool PresentStarted(ShowRun& run, const Scene& scene, StartedFrame& started) {
  started.pending = false;
  Renderer& renderer = *run.renderer;
  StageStarting(run, FRAME_FINISH);
  renderer.FinishDraw();
  StageStarting(run, FRAME_PRESENT);
  renderer.Present();
  ShowObserver* observer = run.platform.observer;
  const ShowFrame frame = {started.segment, started.showTime, scene, renderer, run.target, true};
  return !observer || observer->FramePresented(frame);
}

// The end of a frame's turn: the frame started last presented, if one waits, then the window's messages,
// with no draw under way, so that a display switch or Escape finds the target idle. `goOn` false, or the
// observer's answer to the presentation, stops the show between the two, as Escape would.
void PresentAndPump(ShowRun& run, const Scene& scene, StartedFrame& started, bool goOn = true) {
  if (started.pending) goOn = PresentStarted(run, scene, started) && goOn;
  if (!goOn) StopShow(run.settings);
  PumpMessages(run.window, run.settings);
}

// Updates the scene while the frame before is still drawn on other threads, presents that one, then
// starts drawing this one. It is presented at once when no other thread draws it, else after the next
// frame's update; for an observer that wants no overlap, even before it is reported started.
void PlayFrame(ShowRun& run, Scene& scene, int32_t segment, bool updateFirst, StartedFrame& started) {
  Renderer& renderer = *run.renderer;
  ShowObserver* observer = run.platform.observer;
  const uint32_t showTime = Elapsed(run);
  const bool drawn = !observer || observer->DrawsFrame(showTime);
  if (drawn) StageStarting(run, FRAME_UPDATE);
  renderer.BeginUpdate();
  StepScene(scene, updateFirst);
  if (started.pending) PresentAndPump(run, scene, started);
  // Stopped when the frame before was presented: this one is not drawn.
  if (!Playing(run)) {
    renderer.ResetQueue();
    return;
  }
  const bool overlaps = !observer || observer->OverlapsFrames();
  bool drawing = false, goOn = true;
  if (drawn) {
    StageStarting(run, FRAME_START);
    renderer.BeginTarget(true);
    started = {true, segment, showTime};
    drawing = renderer.StartDraw();
    if (!overlaps) goOn = PresentStarted(run, scene, started);
  } else {
    renderer.ResetQueue();
  }
  const ShowFrame frame = {segment, showTime, scene, renderer, run.target, drawn};
  goOn = (!observer || observer->FrameStarted(frame)) && goOn;
  if (!drawing || !goOn || !overlaps) PresentAndPump(run, scene, started, goOn);
}

void PlaySegment(ShowRun& run, int32_t number, const ShowSegment& segment) {
  Scene& scene = *run.scenes[segment.scene];
  if (segment.clockReset == RESET_TO_NOW)
    scene.ResetClock(true, 0);
  else
    scene.ResetClock(false, run.showStart + segment.clockReset);
  scene.Activate();
  const bool depthAndFog = segment.flags & SEGMENT_DEPTH_AND_FOG;
  if (depthAndFog) scene.PrepareDepthAndFog();
  if (ShowObserver* observer = run.platform.observer) observer->SegmentStarting(number, scene);
  float bar = LETTERBOX_START;
  StartedFrame started;
  while (Elapsed(run) < segment.end) {
    if (depthAndFog) StepLetterbox(scene, bar);
    PlayFrame(run, scene, number, segment.flags & SEGMENT_UPDATE_FIRST, started);
    if (!Playing(run)) break;
  }
  // What follows frees the depth buffer, the scene or the queue the last frame may still be drawn from.
  if (started.pending) PresentAndPump(run, scene, started);
  if (depthAndFog) SwitchOffDepthAndFog(run);
}

// Frees the group that just finished, loads the next one and waits for the end of the gap.
void ChangeGroups(ShowRun& run, const ShowSegment& segment) {
  FreeGroup(run, segment.nextGroup - 1);
  if (!Playing(run)) return;
  LoadGroup(run, segment.nextGroup);
  // No messages are pumped meanwhile; the gap before segment 4 does not even look at the show state.
  if (!(segment.flags & SEGMENT_WAIT_WATCHES) || Playing(run))
    run.platform.clock.WaitUntilElapsed(run.showStart, segment.waitUntil);
}
}  // namespace

void StepScene(Scene& scene, bool updateFirst) {
  if (updateFirst) {
    scene.Update();
    scene.AdvanceClock(true);
  } else {
    scene.AdvanceClock(true);
    scene.Update();
  }
}

void PlaySegments(ShowRun& run) {
  for (int32_t index = 0; index < SHOW_SEGMENT_COUNT; ++index) {
    if (!Playing(run)) return;
    const ShowSegment& segment = showSegments[index];
    PlaySegment(run, index + 1, segment);
    if (!Playing(run)) return;
    if (segment.nextGroup) ChangeGroups(run, segment);
  }
}
