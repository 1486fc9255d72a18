/*
 * Plays one scene and keeps each shown frame repeatable. Load builds a session and takes it over
 * only once it passes the checks; Show plays it forward, or loads again to go back, while
 * SwitchMode and SetEye repeat the shown frame through UpdateAgain. They share random_, moment_
 * and momentFrame_: the kept moment may be used only while momentFrame_ is not negative. Every new
 * picture ends in Draw, which refreshes the queue copy and the pixels together.
 */
#include "tools/view_scene.h"

#include <chrono>
#include <cmath>

namespace {
double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

ViewScene::ViewScene(std::string name, const ContentOptions& options, bool fog)
    : name_(std::move(name)),
      options_(options),
      fog_(fog),
      mode_(options.mode),
      frame_(options.width, options.height) {}

// The session goes before any member does; left to the member order, moment_ and queue_ would be
// destroyed ahead of it.
ViewScene::~ViewScene() {
  Drop();
}

void ViewScene::Drop() {
  session_.reset();
}

bool ViewScene::Load(std::string& error) {
  Drop();
  // The moment belonged to the dropped session; -1 keeps Show, SwitchMode and SetEye from updating
  // out of it.
  momentFrame_ = -1;
  // The device is made before the first load, whatever the mode, as `vrn render --mode hardware`
  // makes it: a device made after a software scene played draws its frames a little differently.
  if (!hardware_ && !hardwareFailed_) {
    // Tried once only: a failure is remembered with its message, which SwitchMode reports later,
    // and software mode goes on without a device.
    auto hardware = std::make_unique<HardwareFrames>();
    if (hardware->Open(options_.width, options_.height, hardwareError_))
      hardware_ = std::move(hardware);
    else
      hardwareFailed_ = true;
  }
  if (mode_ == RENDER_HARDWARE && !hardware_) {
    error = hardwareError_;
    return false;
  }
  // SwitchMode may have changed mode_ since options_ was stored, so the copy carries the current
  // one.
  ContentOptions options = options_;
  options.mode = mode_;
  // A fresh process starts its random numbers so: the sparks' delays drawn at load and their flight
  // then come out as in `vrn render`.
  random_.Seed(1);
  auto session = std::make_unique<PlaybackSession>();
  if (!session->Open(name_, options, true, POOL_DIVISOR, error)) return false;
  std::vector<std::string> messages;
  for (const ShownMessageRecord& message : session->tool->messages)
    messages.push_back(message.caption + ": " + message.text);
  messages.insert(messages.end(), session->tool->warnings.begin(), session->tool->warnings.end());
  if (session->tool->ShowedError()) {
    error = name_ + ": " + (messages.empty() ? std::string("the load failed") : messages.back());
    return false;
  }
  if (!(session->scene().lastFrame > session->scene().firstFrame)) {
    error = name_ + ": no frame to play (not a scene, or its last frame is not after its first)";
    return false;
  }
  frame_.Attach(session->target);
  Scene& scene = session->scene();
  scene.viewOverride = eye_;
  firstFrame_ = static_cast<int32_t>(std::ceil(scene.firstFrame));
  // The last whole frame before the scene's end: an end of 10 gives 9, one of 10.2 gives 10. The
  // max leaves one frame to a scene too short to hold any.
  lastFrame_ = std::max(firstFrame_, static_cast<int32_t>(std::ceil(scene.lastFrame)) - 1);
  framesPerSecond_ = scene.framesPerSecond ? scene.framesPerSecond : 25.0f;
  moment_.Prepare(scene);
  session_ = std::move(session);
  // Works on session_, so it has to follow the move above.
  UseMode();
  messages_ = std::move(messages);
  return true;
}

void ViewScene::UseMode() {
  Renderer& renderer = session_->renderer();
  // The software setup is put back first in either mode, so leaving hardware needs no step of its
  // own.
  renderer.frameTarget = &frame_;
  renderer.frameDrawer = &session_->softwareDrawer;
  renderer.hardware = nullptr;
  if (mode_ == RENDER_HARDWARE) {
    hardware_->AttachTo(renderer);
    hardware_->Upload(session_->scene());
  }
  renderer.fogEnabled = false;
  if (fog_) session_->scene().PrepareDepthAndFog();
}

bool ViewScene::Reload(std::string& error) {
  if (!Load(error)) return false;
  // The changed scene may be shorter: with frame 80 shown and 50 now the last, it shows 50.
  if (shown_ >= 0) Show(std::min(shown_, lastFrame_));
  return true;
}

bool ViewScene::SwitchMode(std::string& error) {
  if (!session_) return false;
  const int32_t other = OtherRenderMode(mode_);
  if (other == RENDER_HARDWARE && !hardware_) {
    error = hardwareError_;
    return false;
  }
  mode_ = other;
  // The images are converted before UseMode, which uploads the scene to the device in hardware
  // mode.
  ConvertToolScene(*session_->tool, mode_);
  UseMode();
  if (momentFrame_ >= 0) UpdateAgain();
  return true;
}

void ViewScene::KeepMoment() {
  random_.Keep();
  moment_.Keep(session_->scene());
}

void ViewScene::UpdateAgain() {
  // Random numbers and scene state go back together; with only one of them restored, the repeated
  // update could differ from the first.
  random_.PutBack();
  moment_.PutBack(session_->scene());
  Renderer& renderer = session_->renderer();
  renderer.ResetQueue();
  const auto start = std::chrono::steady_clock::now();
  renderer.BeginFrame(true);
  session_->scene().Update();
  updateMs_ = MillisecondsSince(start);
  Draw();
}

void ViewScene::Draw() {
  Renderer& renderer = session_->renderer();
  const Scene& scene = session_->scene();
  queue_.Take(renderer, scene.nearClip, renderer.maxPolygons / POOL_DIVISOR,
              renderer.maxCorners / POOL_DIVISOR);
  const auto start = std::chrono::steady_clock::now();
  renderer.DrawFrame();
  renderer.Present();
  // Reads the device's picture back, so frame() serves both rasterizers; the reading counts
  // towards drawMs_.
  if (mode_ == RENDER_HARDWARE) hardware_->Read(frame_.pixels(), frame_.pitch());
  drawMs_ = MillisecondsSince(start);
}

bool ViewScene::Show(int32_t frame) {
  if (!session_ || frame < firstFrame_ || frame > lastFrame_) return false;
  // The session already stands on this frame, so its update is repeated instead of played on.
  if (frame == momentFrame_) {
    UpdateAgain();
    shown_ = frame;
    return true;
  }
  // Going from frame 40 to 39 loads the scene again and plays up to 39; if that load fails, shown_
  // keeps its value.
  if (static_cast<float>(frame) < session_->scene().currentFrame) {
    std::string error;
    if (!Load(error)) return false;
  }
  const auto start = std::chrono::steady_clock::now();
  session_->PlayTo(static_cast<float>(frame), [this] { KeepMoment(); });
  updateMs_ = MillisecondsSince(start);
  // Set only after PlayTo has kept the moment, so that number and moment belong together.
  momentFrame_ = frame;
  Draw();
  shown_ = frame;
  return true;
}

// Only the pointer is stored, and Load hands it to later scenes, so the caller's eye must live
// until another is set.
void ViewScene::SetEye(const ViewOverride* eye) {
  eye_ = eye;
  if (!session_) return;
  session_->scene().viewOverride = eye;
  if (momentFrame_ >= 0) UpdateAgain();
}
