#include "tools/view_scene.h"

#include <chrono>
#include <cmath>
#include <cstdlib>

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

ViewScene::~ViewScene() {
  Drop();
}

void ViewScene::Drop() {
  if (session_) session_->target.FreeDepthBuffer();
  session_.reset();
}

bool ViewScene::Load(std::string& error) {
  Drop();
  // The device is made before the first load, whatever the mode, as `vrn render --mode hardware`
  // makes it: a device made after a software scene played draws its frames a little differently.
  if (!hardware_ && !hardwareFailed_) {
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
  ContentOptions options = options_;
  options.mode = mode_;
  // A fresh process starts its random numbers so: the sparks' delays drawn at load and their flight
  // then come out as in `vrn render`.
  std::srand(1);
  auto session = std::make_unique<PlaybackSession>();
  if (!session->Open(name_, options, true, POOL_DIVISOR, error)) return false;
  std::vector<std::string> messages;
  for (const ShownMessageRecord& message : session->tool->messages)
    messages.push_back(message.caption + ": " + message.text);
  messages.insert(messages.end(), session->tool->warnings.begin(), session->tool->warnings.end());
  if (session->tool->ShowedError()) {
    error = name_ + ": " + (messages.empty() ? std::string("the load failed") : messages.back());
    session->target.FreeDepthBuffer();
    return false;
  }
  if (!(session->scene().lastFrame > session->scene().firstFrame)) {
    error = name_ + ": no frame to play (not a scene, or its last frame is not after its first)";
    session->target.FreeDepthBuffer();
    return false;
  }
  Renderer& renderer = session->renderer();
  frame_.Attach(session->target);
  renderer.frameTarget = &frame_;
  if (mode_ == RENDER_HARDWARE) {
    renderer.frameTarget = &hardware_->target();
    hardware_->Upload(session->scene());
  }
  Scene& scene = session->scene();
  if (fog_) scene.PrepareDepthAndFog();
  scene.viewOverride = eye_;
  firstFrame_ = static_cast<int32_t>(std::ceil(scene.firstFrame));
  lastFrame_ = std::max(firstFrame_, static_cast<int32_t>(std::ceil(scene.lastFrame)) - 1);
  framesPerSecond_ = scene.framesPerSecond ? scene.framesPerSecond : 25.0f;
  session_ = std::move(session);
  fresh_ = true;
  messages_ = std::move(messages);
  return true;
}

bool ViewScene::Reload(std::string& error) {
  if (!Load(error)) return false;
  if (shown_ >= 0) Show(std::min(shown_, lastFrame_));
  return true;
}

bool ViewScene::SwitchMode(std::string& error) {
  mode_ = OtherRenderMode(mode_);
  if (Reload(error)) return true;
  mode_ = OtherRenderMode(mode_);
  std::string again;
  Reload(again);
  return false;
}

void ViewScene::Draw() {
  Renderer& renderer = session_->renderer();
  const Scene& scene = session_->scene();
  queue_.Take(renderer, scene.nearClip, renderer.maxPolygons / POOL_DIVISOR,
              renderer.maxCorners / POOL_DIVISOR);
  const auto start = std::chrono::steady_clock::now();
  renderer.DrawFrame();
  renderer.Present();
  if (mode_ == RENDER_HARDWARE) hardware_->Read(frame_.pixels(), frame_.pitch());
  drawMs_ = MillisecondsSince(start);
}

bool ViewScene::Show(int32_t frame) {
  if (!session_ || frame < firstFrame_ || frame > lastFrame_) return false;
  // The free camera's frames need not be a straight play's; the scene's own always are.
  if ((!fresh_ && !eye_) || static_cast<float>(frame) < session_->scene().currentFrame) {
    std::string error;
    if (!Load(error)) return false;
  }
  const auto start = std::chrono::steady_clock::now();
  session_->PlayTo(static_cast<float>(frame));
  updateMs_ = MillisecondsSince(start);
  if (eye_) fresh_ = false;
  Draw();
  shown_ = frame;
  return true;
}

void ViewScene::SetEye(const ViewOverride* eye) {
  eye_ = eye;
  if (!session_ || shown_ < 0) return;
  Scene& scene = session_->scene();
  scene.viewOverride = eye;
  fresh_ = false;
  if (!eye) {
    // Back to the scene's camera: the frame as a straight play gives it.
    Show(shown_);
    return;
  }
  // The free camera's look updates the frame once more; whatever that moves on (sparks, scrolling) is
  // put right by the replay once the camera goes back to the scene's.
  Renderer& renderer = session_->renderer();
  renderer.ResetQueue();
  const auto start = std::chrono::steady_clock::now();
  renderer.BeginFrame(true);
  scene.Update();
  updateMs_ = MillisecondsSince(start);
  Draw();
}
