#pragma once
// The previewer's scene: one scene key played as `vrn render` plays it (PlaybackSession, the show's
// pools, its draw-order track), in either rasterizer, each frame copied out of the queue for the
// overlays before it is drawn.
//
// A frame is always the one a straight play from the scene's first frame gives. Playing forward only
// updates the frames in between; going back starts again from a fresh load with the random numbers at
// their start, because sparks, texture scrolling and flares carry state that the scene clock does not
// reset. What the shown frame's update changed of that state is kept from just before it (FrameMoment),
// so the frame is updated again from there for the free camera, for the scene's camera once more, and in
// the other rasterizer after Tab has made the loaded scene's images for it: none of these loads the
// scene again or moves its state off a straight play's.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/scene.h"
#include "raster/offscreen_target.h"
#include "tools/hardware_frames.h"
#include "tools/options.h"
#include "tools/playback_session.h"
#include "tools/view/frame_moment.h"
#include "tools/view/frame_queue.h"
#include "tools/view/overlay_pass.h"

class ViewScene {
 public:
  ViewScene(std::string name, const ContentOptions& options, bool fog);
  ~ViewScene();

  // Loads the scene in the current mode. False, with `error`, when it does not load or its loading
  // showed an error: the picture and queue shown last stay, and no frame plays until a load succeeds.
  bool Load(std::string& error);
  // Loads it again from the data, for a changed file, and returns to the frame shown.
  bool Reload(std::string& error);
  // The other rasterizer at the frame shown, the scene kept; false, with `error`, when there is no
  // hardware device.
  bool SwitchMode(std::string& error);

  // Plays to whole frame `frame` and draws it into pixels(). False when it lies outside the scene.
  bool Show(int32_t frame);
  // Draws the frame shown last once more through the free camera's `eye` (kept for the frames after),
  // or, with none, through the scene's camera again, exactly as a straight play draws it. The scene's
  // state stays a straight play's either way.
  void SetEye(const ViewOverride* eye);

  // Of the scene loaded last.
  int32_t firstFrame() const { return firstFrame_; }
  int32_t lastFrame() const { return lastFrame_; }  // the last whole frame that plays
  float framesPerSecond() const { return framesPerSecond_; }
  int32_t mode() const { return mode_; }
  bool loaded() const { return session_ != nullptr; }
  int32_t shownFrame() const { return shown_; }
  const Scene* scene() const { return session_ ? &session_->scene() : nullptr; }
  const FrameQueue& queue() const { return queue_; }
  FrameImage frame() { return {frame_.pixels(), frame_.width(), frame_.height(), frame_.pitch()}; }
  const std::vector<std::string>& messages() const { return messages_; }
  double updateMs() const { return updateMs_; }
  double drawMs() const { return drawMs_; }

 private:
  void Drop();
  void UseMode();  // the frame target, the device's images and the fog of mode_
  void KeepMoment();
  void UpdateAgain();  // the shown frame's update from its kept moment
  void Draw();

  std::string name_;
  ContentOptions options_;
  bool fog_;
  int32_t mode_;
  // The device outlives the scene: its textures are released on it.
  std::unique_ptr<HardwareFrames> hardware_;
  bool hardwareFailed_ = false;
  std::string hardwareError_;
  OffscreenTarget frame_;
  RandomNumbers random_;  // before the session, whose scene draws from it to the end
  std::unique_ptr<PlaybackSession> session_;
  FrameMoment moment_;
  int32_t momentFrame_ = -1;  // the frame whose moment is kept: the session's current frame, updated
  int32_t firstFrame_ = 0, lastFrame_ = 0;
  float framesPerSecond_ = 25;
  FrameQueue queue_;
  std::vector<std::string> messages_;
  const ViewOverride* eye_ = nullptr;
  int32_t shown_ = -1;
  double updateMs_ = 0, drawMs_ = 0;
};
