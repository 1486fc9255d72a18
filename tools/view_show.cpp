#include "tools/view_show.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>
#include <vector>

#include "archive/data_archive.h"
#include "content/scene.h"
#include "driver/offline_show.h"
#include "driver/show_observer.h"
#include "driver/show_run.h"
#include "driver/show_table.h"
#include "engine/renderer.h"
#include "images/mul_table.h"
#include "platform/message_box.h"
#include "tools/view/file_watch.h"
#include "tools/view/frame_moment.h"
#include "tools/view/free_camera.h"
#include "tools/view/head_up.h"
#include "tools/view_screenshot.h"
#include "tools/view_window.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr uint32_t FRAMES_PER_SECOND = 25;
constexpr int32_t FRAME_MS = 1000 / FRAMES_PER_SECOND;
constexpr int32_t LAST_FRAME = SHOW_LENGTH / FRAME_MS - 1;

class ShowView final : public ShowObserver {
 public:
  explicit ShowView(const ViewOptions& options) : options_(options), mode_(options.content.mode) {
    paused_ = options.startFrame.has_value();
    seekTo_ = std::clamp(options.startFrame.value_or(0), 0, LAST_FRAME);
    hud_.name = "show";
    hud_.logTitle = "the groups' load warnings";
    hud_.lastFrame = LAST_FRAME;
  }

  int Run() {
    std::string error;
    if (!window_.Open(Title(0), options_.content.width, options_.content.height, error))
      return CommandError("view", error);
    if (!options_.watchDirectory.empty() &&
        !watch_.Start(options_.watchDirectory.string(), SCREENSHOT_PREFIX))
      std::fprintf(stderr, "vrn view: %s cannot be watched for changes\n", options_.watchDirectory.c_str());
    while (running_) {
      OfflineShowOptions run;
      run.width = options_.content.width, run.height = options_.content.height;
      run.framesPerSecond = FRAMES_PER_SECOND;
      run.sound = true;  // rendered, never played: the show then runs as a capture of it does
      run.renderMode = mode_;
      // A run only goes forward, so each pass builds a new show. show_ points to it just while Run
      // is under way, when FramePresented needs it for ReadFrame.
      OfflineShow show(run);
      show_ = &show;
      restart_ = false;
      presented_ = false;
      show.Run(this);
      show_ = nullptr;
      // Without restart_ the run ended by itself or by a quit. A hardware error fails the command
      // only if this run presented no frame, not even a skipped one.
      if (!restart_) {
        if (!presented_ && show.hardware && show.deviceErrorText[0])
          return CommandError("view", std::string("hardware: ") + show.deviceErrorText);
        break;
      }
    }
    return 0;
  }

  // Each group's load warnings, for the log pane: the runs of the show load them alike.
  void GroupLoading(int32_t group) override {
    if (group == 1) groupLogs_.clear();
    groupLogs_.push_back({"group " + std::to_string(group) + ":"});
    std::vector<std::string>& log = groupLogs_.back();
    previousBox_ = SetMessageBoxHandler(
        [&log](const char* text, const char* caption) { log.push_back(std::string(caption) + ": " + text); });
    previousLog_ = SetWarningLogHandler([&log](const char* text) { log.emplace_back(text); });
  }
  void GroupLoaded(int32_t group) override {
    SetWarningLogHandler(std::move(previousLog_));
    SetMessageBoxHandler(std::move(previousBox_));
    std::vector<std::string>& log = groupLogs_.back();
    // The show plays a scene it cannot find as an empty one, without a word: the author hears of it here.
    for (const ShowSceneEntry& entry : showScenes)
      if (entry.group == group && dataArchive.FileSize(entry.sceneKey) == 0)
        log.push_back(std::string(entry.sceneKey) + ": no such scene in the data");
    if (log.size() == 1) log.back() += " no warnings";
    // The terminal hears them when they are new, not again with every replay of the show.
    if (std::vector<std::string>& printed = printedLogs_[group]; printed != log) {
      for (size_t line = 1; line < log.size(); ++line)
        std::printf("%s %s\n", log[0].c_str(), log[line].c_str());
      std::fflush(stdout);
      printed = log;
    }
    hud_.log.clear();
    for (const std::vector<std::string>& log : groupLogs_)
      hud_.log.insert(hud_.log.end(), log.begin(), log.end());
  }

  void SegmentStarting(int32_t segment, const Scene& scene) override {
    segment_ = segment;
    scene_ = &scene;
    moment_.Prepare(scene);
    LookThroughEye();
  }

  // A frame shown is played again in place (PlayFrameAgain): the next one must not be updated before.
  bool OverlapsFrames() override { return false; }

  void FrameStageStarting(FrameStage stage) override {
    const Clock::time_point now = Clock::now();
    if (stage == FRAME_START) updateMs_ = MillisecondsSince(stageStart_, now);
    if (stage == FRAME_PRESENT) drawMs_ = MillisecondsSince(stageStart_, now);
    stageStart_ = now;
    if (!scene_ || !scene_->renderer) return;
    if (stage == FRAME_UPDATE) {
      random_.Keep();
      moment_.Keep(*scene_);
    }
    if (stage == FRAME_START) TakeQueue();
  }

  bool FramePresented(const ShowFrame& frame) override {
    presented_ = true;
    frame_ = static_cast<int32_t>(frame.showTime / FRAME_MS);
    if (frame_ < seekTo_) return true;  // played again towards the frame asked for, not shown
    pixels_.resize(size_t(options_.content.width) * options_.content.height);
    show_->ReadFrame(pixels_.data());
    showTime_ = frame.showTime;
    if (!paused_ && frame_ == seekTo_) StartClock();
    seekTo_ = frame_;
    Present();
    // Wait here for the clock to reach the next frame, or for a key to say where to go.
    for (;;) {
      ViewEvent event;
      bool lookAgain = false;
      while (window_.NextEvent(event, paused_ ? 20 : 0)) {
        const int32_t target = Handle(event);
        if (target == LOOK_AGAIN) lookAgain = true;
        if (target >= 0) return MoveTo(target);
        if (!running_) return false;
        Present();
      }
      // The free camera moved while the show stands: the frame again through it, once the moves
      // waiting have been taken.
      if (lookAgain) {
        PlayFrameAgain();
        Present();
      }
      if (watch_.ChangeSettled()) {
        // The scenes load as their groups come: the whole show runs again up to this frame.
        restart_ = true;
        seekTo_ = frame_;
        hud_.status = "reloaded";
        std::printf("reloaded the show at frame %d\n", frame_);
        std::fflush(stdout);
        return false;
      }
      if (!paused_ &&
          Clock::now() >= playStart_ + std::chrono::milliseconds((frame_ + 1 - playFrom_) * FRAME_MS))
        return MoveTo(frame_ + 1);
      if (!paused_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

 private:
  static constexpr int32_t NO_MOVE = -1;
  static constexpr int32_t LOOK_AGAIN = -2;  // the frame shown, drawn again through the free camera

  static double MillisecondsSince(Clock::time_point start, Clock::time_point now = Clock::now()) {
    return std::chrono::duration<double, std::milli>(now - start).count();
  }

  void TakeQueue() {
    const Renderer& renderer = *static_cast<const Renderer*>(scene_->renderer);
    queue_.Take(renderer, scene_->nearClip, renderer.maxPolygons / POOL_DIVISOR,
                renderer.maxCorners / POOL_DIVISOR);
  }

  // The frame shown, played once more from what it had before its update, as the show plays it: the
  // clock stands still between frames, so the frame comes out as before and the scene is left as the
  // frame left it, whatever eye it is seen through.
  void PlayFrameAgain() {
    Scene& scene = *const_cast<Scene*>(scene_);
    Renderer& renderer = *static_cast<Renderer*>(scene.renderer);
    random_.PutBack();
    moment_.PutBack(scene);
    renderer.ResetQueue();
    const Clock::time_point start = Clock::now();
    renderer.BeginFrame(true);
    StepScene(scene, showSegments[segment_ - 1].flags & SEGMENT_UPDATE_FIRST);
    updateMs_ = MillisecondsSince(start);
    TakeQueue();
    const Clock::time_point drawStart = Clock::now();
    renderer.DrawFrame();
    renderer.Present();
    show_->ReadFrame(pixels_.data());
    drawMs_ = MillisecondsSince(drawStart);
  }

  // The segment's scene through the free camera when it is on. The eye changes what a frame shows and
  // nothing of what the scene carries on to the next one, so playing on through it needs no replay.
  void LookThroughEye() {
    // The show's scenes are its own to change; the view override is the one field a viewer sets.
    if (scene_) const_cast<Scene*>(scene_)->viewOverride = freeCamera_ ? &camera_.eye : nullptr;
  }
  int32_t CameraMoved() {
    LookThroughEye();
    return paused_ ? LOOK_AGAIN : NO_MOVE;
  }

  std::string Title(int32_t frame) const {
    return "vrn view - show - frame " + std::to_string(frame) + " - " +
           (mode_ == RENDER_HARDWARE ? "hardware" : "software");
  }

  void StartClock() {
    playStart_ = Clock::now();
    playFrom_ = frame_;
  }

  // Goes on to `target`: the show runs on towards a later frame; an earlier one starts it again.
  bool MoveTo(int32_t target) {
    seekTo_ = std::clamp(target, 0, LAST_FRAME);
    // An equal target restarts too, which Tab relies on to get the same frame from the other
    // rasterizer. From frame 100, 101 runs on, while 100 or 60 starts again.
    if (seekTo_ > frame_) return true;
    restart_ = true;
    return false;
  }

  int32_t Handle(const ViewEvent& event) {
    if (event.kind == VIEW_CLOSE) running_ = false;
    if (event.kind == VIEW_BUTTON_UP) scrubbing_ = false;
    if (event.kind == VIEW_BUTTON_DOWN || (event.kind == VIEW_MOTION && event.dragging)) {
      const FrameImage canvas = window_.Canvas();
      if (event.kind == VIEW_BUTTON_DOWN)
        scrubbing_ = hud_.visible && TimelineRect(canvas.width, canvas.height).Contains(event.x, event.y);
      if (scrubbing_) {
        paused_ = true;
        const int32_t target = TimelineFrame(event.x, canvas.width, 0, LAST_FRAME);
        if (target != frame_) return target;
      } else if (freeCamera_ && event.kind == VIEW_MOTION) {
        camera_.Orbit(event.dx, event.dy);
        return CameraMoved();
      }
    }
    if (event.kind == VIEW_WHEEL && freeCamera_) {
      camera_.Dolly(event.wheel);
      return CameraMoved();
    }
    if (event.kind != VIEW_KEY_DOWN) return NO_MOVE;
    const int32_t second = FRAMES_PER_SECOND;
    switch (event.key) {
      case VIEW_KEY_SPACE:
        paused_ = !paused_;
        StartClock();
        break;
      case VIEW_KEY_LEFT:
        paused_ = true;
        return frame_ > 0 ? frame_ - 1 : NO_MOVE;
      case VIEW_KEY_RIGHT:
        paused_ = true;
        return frame_ + 1;
      case VIEW_KEY_PAGE_UP:
        paused_ = true;
        return std::max(0, frame_ - second);
      case VIEW_KEY_PAGE_DOWN:
        paused_ = true;
        return frame_ + second;
      case VIEW_KEY_HOME:
        paused_ = true;
        return 0;
      case VIEW_KEY_END:
        paused_ = true;
        return LAST_FRAME;
      case VIEW_KEY_TAB:
        // The show's rasterizer is chosen as it starts: run it again in the other one up to this frame.
        mode_ = OtherRenderMode(mode_);
        restart_ = true;
        seekTo_ = frame_;
        return frame_;
      case VIEW_KEY_F12:
        Screenshot(event.shift);
        break;
      case VIEW_KEY_WIREFRAME:
      case VIEW_KEY_OVERDRAW:
      case VIEW_KEY_NEAR_CUT:
      case VIEW_KEY_SORT_KEYS:
      case VIEW_KEY_POOLS:
      case VIEW_KEY_LOG:
      case VIEW_KEY_HIDE:
        ApplyDisplayKey(event.key, hud_);
        break;
      case VIEW_KEY_CAMERA:
        freeCamera_ = !freeCamera_;
        if (freeCamera_ && scene_) camera_.StartFrom(*scene_);
        return CameraMoved();
      case VIEW_KEY_QUIT:
        running_ = false;
        break;
      case VIEW_KEY_OTHER:
        break;
    }
    return NO_MOVE;
  }

  FrameImage Overlaid(bool overlays) {
    const FrameImage frame{pixels_.data(), options_.content.width, options_.content.height,
                           options_.content.width};
    return OverlaidCopy(frame, queue_, overlays ? hud_.overlays : 0, overlaid_);
  }

  void Screenshot(bool withOverlays) {
    WriteScreenshot(Overlaid(withOverlays), options_.shotDirectory, "show", frame_, withOverlays,
                    hud_.status);
  }

  void Present() {
    hud_.frame = frame_;
    hud_.timeMs = showTime_;
    CountQueue(queue_, hud_);
    hud_.updateMs = updateMs_;
    hud_.drawMs = drawMs_;
    hud_.mode = mode_ == RENDER_HARDWARE ? "hardware" : "software";
    hud_.paused = paused_;
    hud_.freeCamera = freeCamera_;
    hud_.name = "show, segment " + std::to_string(segment_);
    ComposeWindow(Overlaid(true), hud_, window_.Canvas());
    window_.Present();
    window_.SetTitle(Title(frame_));
  }

  const ViewOptions& options_;
  int32_t mode_;
  RandomNumbers random_;  // before the runs of the show, which seed it and draw from it
  ViewWindow window_;
  OfflineShow* show_ = nullptr;
  const Scene* scene_ = nullptr;
  int32_t segment_ = 0;
  FrameQueue queue_;
  FrameMoment moment_;  // of the frame presented last, from just before its update
  HeadUpState hud_;
  std::vector<uint32_t> pixels_, overlaid_;
  int32_t frame_ = 0, seekTo_ = 0, playFrom_ = 0;
  uint32_t showTime_ = 0;
  bool running_ = true, paused_ = false, restart_ = false, scrubbing_ = false;
  bool presented_ = false;  // the run under way has presented a frame
  bool freeCamera_ = false;
  FreeCamera camera_;
  std::vector<std::vector<std::string>> groupLogs_;  // the current run's, in load order
  std::map<int32_t, std::vector<std::string>> printedLogs_;
  MessageBoxHandler previousBox_;
  WarningLogHandler previousLog_;
  FileWatch watch_;
  Clock::time_point playStart_, stageStart_;
  double updateMs_ = 0, drawMs_ = 0;
};
}  // namespace

int RunShowView(const ViewOptions& options) {
  BuildMulTable();
  ShowView view(options);
  return view.Run();
}
