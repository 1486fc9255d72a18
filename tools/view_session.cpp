/*
 * Plays one scene in a window. Run loads it, opens the window, then loops over input, playback,
 * the file watch and drawing. Input handlers do not draw: they change the scene, the camera or the
 * head-up state and set dirty_, and Present then draws at most once a round. Playback counts from
 * an anchor, playStart_ and playFrom_, so a frame chosen by hand needs either a pause or a fresh
 * StartClock.
 */
#include "tools/view_session.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include "tools/view/file_watch.h"
#include "tools/view/free_camera.h"
#include "tools/view/head_up.h"
#include "tools/view/overlay_pass.h"
#include "tools/view_scene.h"
#include "tools/view_screenshot.h"
#include "tools/view_window.h"

namespace {
using Clock = std::chrono::steady_clock;

std::string FrameTitle(const std::string& name, int32_t frame, int32_t mode, bool failed) {
  return "vrn view - " + name + " - frame " + std::to_string(frame) + " - " +
         (mode == RENDER_HARDWARE ? "hardware" : "software") + (failed ? " - load failed" : "");
}

class SceneView {
 public:
  explicit SceneView(const ViewOptions& options)
      : options_(options), scene_(options.scene, options.content, options.fog) {}

  // The scene loads before the window opens, so a scene that fails to load ends the command with
  // no window shown. A watch that cannot start costs only the reloading; the view runs on.
  int Run() {
    std::string error;
    if (!scene_.Load(error)) return CommandError("view", error);
    hud_.name = options_.scene;
    hud_.log = scene_.messages();
    if (!window_.Open(Title(), options_.content.width, options_.content.height, error))
      return CommandError("view", error);
    if (!options_.watchDirectory.empty() &&
        !watch_.Start(options_.watchDirectory.string(), SCREENSHOT_PREFIX))
      std::fprintf(stderr, "vrn view: %s cannot be watched for changes\n", options_.watchDirectory.c_str());
    // A given start frame opens the view paused even when it is out of range: with frames 0 to 99,
    // 250 is clamped to 99.
    paused_ = options_.startFrame.has_value();
    const int32_t start = std::clamp(options_.startFrame.value_or(scene_.firstFrame()), scene_.firstFrame(),
                                     scene_.lastFrame());
    if (!scene_.Show(start)) return CommandError("view", "the scene has no frame to show");
    StartClock();
    while (running_) {
      ViewEvent event;
      // While paused, waiting up to 20 ms for the first event keeps the loop from spinning yet
      // still lets CheckFiles run regularly. After one event the rest are taken without waiting,
      // so a burst of input ends in one redraw.
      int32_t wait = paused_ ? 20 : 0;
      while (running_ && window_.NextEvent(event, wait)) {
        Handle(event);
        wait = 0;
      }
      if (!paused_ && !scrubbing_) Play();
      CheckFiles();
      if (dirty_) Present();
      if (!paused_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
  }

 private:
  std::string Title() const {
    return FrameTitle(options_.scene, scene_.shownFrame(), scene_.mode(), !hud_.error.empty());
  }

  void StartClock() {
    playStart_ = Clock::now();
    playFrom_ = scene_.shownFrame();
  }

  // The frame the scene clock has reached since play started, wrapping at the end as the player's does.
  void Play() {
    const double elapsed = std::chrono::duration<double>(Clock::now() - playStart_).count();
    const int64_t count = int64_t(scene_.lastFrame()) - scene_.firstFrame() + 1;
    // Counted from the anchor, not added up round by round, so slow drawing skips frames instead
    // of slowing the scene. At 25 frames per second, 0.5 s after starting at frame 10, this gives
    // 12 and the target is 22.
    const int64_t ahead = static_cast<int64_t>(elapsed * scene_.framesPerSecond());
    int64_t frame = playFrom_ + ahead;
    if (frame > scene_.lastFrame()) {
      // With frames 1 to 100, 205 becomes 1 + 204 % 100 = 5. The anchor moves there too, or later
      // rounds would go on counting from before the wrap.
      frame = scene_.firstFrame() + (frame - scene_.firstFrame()) % count;
      playStart_ = Clock::now();
      playFrom_ = static_cast<int32_t>(frame);
    }
    if (frame != scene_.shownFrame()) GoTo(static_cast<int32_t>(frame));
  }

  // Clamps for its callers, so a step past either end stops at that end. No redraw is asked for
  // when the frame is already shown or Show fails.
  void GoTo(int32_t frame) {
    frame = std::clamp(frame, scene_.firstFrame(), scene_.lastFrame());
    if (frame != scene_.shownFrame() && scene_.Show(frame)) dirty_ = true;
  }

  void Step(int32_t frames) {
    paused_ = true;
    GoTo(scene_.shownFrame() + frames);
  }

  void Handle(const ViewEvent& event) {
    // Or-ed in, so that an event needing no redraw does not cancel one asked for earlier in the
    // same round.
    dirty_ |= event.kind == VIEW_RESIZED;
    if (event.kind == VIEW_CLOSE) running_ = false;
    if (event.kind == VIEW_KEY_DOWN) Key(event);
    if (event.kind == VIEW_BUTTON_DOWN || (event.kind == VIEW_MOTION && event.dragging)) Pointer(event);
    if (event.kind == VIEW_BUTTON_UP) scrubbing_ = false;
    if (event.kind == VIEW_WHEEL && freeCamera_) {
      camera_.Dolly(event.wheel);
      scene_.SetEye(&camera_.eye);
      dirty_ = true;
    }
  }

  void Key(const ViewEvent& event) {
    // One second in whole frames, for the page keys: 29.97 gives 30. The minimum of 1 keeps them
    // moving in a scene slower than half a frame per second.
    const int32_t second = std::max(1, static_cast<int32_t>(std::lround(scene_.framesPerSecond())));
    switch (event.key) {
      case VIEW_KEY_SPACE:
        paused_ = !paused_;
        StartClock();
        dirty_ = true;
        break;
      case VIEW_KEY_LEFT:
        Step(-1);
        break;
      case VIEW_KEY_RIGHT:
        Step(1);
        break;
      case VIEW_KEY_PAGE_UP:
        Step(-second);
        break;
      case VIEW_KEY_PAGE_DOWN:
        Step(second);
        break;
      case VIEW_KEY_HOME:
        Step(scene_.firstFrame() - scene_.shownFrame());
        break;
      case VIEW_KEY_END:
        Step(scene_.lastFrame() - scene_.shownFrame());
        break;
      case VIEW_KEY_TAB:
        SwitchMode();
        break;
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
        dirty_ = true;
        break;
      case VIEW_KEY_CAMERA:
        ToggleCamera();
        break;
      case VIEW_KEY_QUIT:
        running_ = false;
        break;
      case VIEW_KEY_OTHER:
        break;
    }
    // The time a key's work took, such as switching the rasterizer or writing a picture, must not
    // count as playing time, or the scene would jump ahead after it.
    if (!paused_) StartClock();
  }

  void Pointer(const ViewEvent& event) {
    const FrameImage canvas = window_.Canvas();
    const bool onTimeline =
        hud_.visible && TimelineRect(canvas.width, canvas.height).Contains(event.x, event.y);
    // The press alone decides what a drag does: begun on the timeline, it goes on scrubbing when
    // the pointer leaves it, until the button is released.
    if (event.kind == VIEW_BUTTON_DOWN) scrubbing_ = onTimeline;
    if (scrubbing_) {
      paused_ = true;
      GoTo(TimelineFrame(event.x, canvas.width, scene_.firstFrame(), scene_.lastFrame()));
      return;
    }
    if (freeCamera_ && event.kind == VIEW_MOTION) {
      camera_.Orbit(event.dx, event.dy);
      scene_.SetEye(&camera_.eye);
      dirty_ = true;
    }
  }

  void SwitchMode() {
    std::string error;
    hud_.status = scene_.SwitchMode(error) ? "" : error;
    dirty_ = true;
  }

  void ToggleCamera() {
    freeCamera_ = !freeCamera_;
    // Each switching on starts from the scene again, so an earlier orbit is not kept. Without a
    // scene the camera keeps the eye it had.
    if (freeCamera_ && scene_.scene()) camera_.StartFrom(*scene_.scene());
    scene_.SetEye(freeCamera_ ? &camera_.eye : nullptr);
    dirty_ = true;
  }

  void CheckFiles() {
    if (!watch_.ChangeSettled()) return;
    std::string error;
    // On failure the log stays that of the last good load, and the error stays in hud_, and so in
    // the title, until a reload succeeds.
    if (scene_.Reload(error)) {
      hud_.error.clear();
      hud_.log = scene_.messages();
      hud_.status = "reloaded";
      std::printf("reloaded %s at frame %d\n", options_.scene.c_str(), scene_.shownFrame());
    } else {
      hud_.error = error;
      std::printf("load failed: %s\n", error.c_str());
    }
    std::fflush(stdout);
    dirty_ = true;
  }

  // The frame with the overlays that are on, at the render size.
  FrameImage Overlaid(bool overlays) {
    return OverlaidCopy(scene_.frame(), scene_.queue(), overlays ? hud_.overlays : 0, overlaid_);
  }

  void Screenshot(bool withOverlays) {
    // Scene keys are archive paths, often with a drive and backslashes: the name part alone.
    std::string stem = options_.scene.substr(options_.scene.find_last_of("/\\:") + 1);
    // Only the last dot and what follows it go: "c:\data\tower.v2.scn" is "tower.v2.scn" after the
    // line above and "tower.v2" here. A name without a dot stays whole.
    stem = stem.substr(0, stem.find_last_of('.'));
    WriteScreenshot(Overlaid(withOverlays), options_.shotDirectory, stem, scene_.shownFrame(), withOverlays,
                    hud_.status);
    // WriteScreenshot has set the status, which shows only once the window is drawn again.
    dirty_ = true;
  }

  void Present() {
    dirty_ = false;
    hud_.frame = scene_.shownFrame();
    hud_.firstFrame = scene_.firstFrame();
    hud_.lastFrame = scene_.lastFrame();
    // Time counts from the scene's first frame, not from frame 0: frame 35 of a scene starting at
    // 10, at 25 frames per second, is at 1000 ms.
    hud_.timeMs = static_cast<uint32_t>(
        std::lround((hud_.frame - hud_.firstFrame) * 1000.0 / scene_.framesPerSecond()));
    CountQueue(scene_.queue(), hud_);
    hud_.updateMs = scene_.updateMs();
    hud_.drawMs = scene_.drawMs();
    hud_.mode = scene_.mode() == RENDER_HARDWARE ? "hardware" : "software";
    hud_.paused = paused_;
    hud_.freeCamera = freeCamera_;
    // Canvas takes the window's present size, so it is asked for anew at each drawing, and the
    // picture must be composed into it before window_.Present copies it out.
    ComposeWindow(Overlaid(true), hud_, window_.Canvas());
    window_.Present();
    window_.SetTitle(Title());
  }

  ViewOptions options_;
  ViewScene scene_;
  ViewWindow window_;
  FileWatch watch_;
  HeadUpState hud_;
  FreeCamera camera_;
  std::vector<uint32_t> overlaid_;
  // dirty_ starts true because Run shows the first frame without GoTo; otherwise a paused view
  // would stay undrawn until some input came.
  bool running_ = true, paused_ = false, scrubbing_ = false, dirty_ = true, freeCamera_ = false;
  Clock::time_point playStart_;
  int32_t playFrom_ = 0;
};
}  // namespace

int RunSceneView(const ViewOptions& options) {
  SceneView view(options);
  return view.Run();
}
