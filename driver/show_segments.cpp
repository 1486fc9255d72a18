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

void PlayFrame(ShowRun& run, Scene& scene, int32_t segment, bool updateFirst) {
  Renderer& renderer = *run.renderer;
  ShowObserver* observer = run.platform.observer;
  const bool drawn = !observer || observer->DrawsFrame(Elapsed(run));
  if (drawn) {
    StageStarting(run, FRAME_CLEAR);
    renderer.BeginFrame(true);
    StageStarting(run, FRAME_UPDATE);
  } else {
    renderer.BeginUndrawnFrame();
  }
  StepScene(scene, updateFirst);
  if (drawn) {
    StageStarting(run, FRAME_DRAW);
    renderer.DrawFrame();
    StageStarting(run, FRAME_PRESENT);
    renderer.Present();
  } else {
    renderer.ResetQueue();
  }
  if (observer) {
    const ShowFrame frame = {segment, Elapsed(run), scene, renderer, run.target, drawn};
    if (!observer->FramePresented(frame)) StopShow(run.settings);
  }
  PumpMessages(run.window, run.settings);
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
  while (Elapsed(run) < segment.end) {
    if (depthAndFog) StepLetterbox(scene, bar);
    PlayFrame(run, scene, number, segment.flags & SEGMENT_UPDATE_FIRST);
    if (!Playing(run)) break;
  }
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
