#pragma once
// Building a scene's draw-order track offline, as a content author does: the scene is played over its
// frame range and, for every window of 40 frames, every mesh polygon that survives back-face removal
// and clipping in any frame of the window is listed.
//
// The player's clock lands anywhere between frames, so the builder samples every frame and every half
// frame between, in track time (frames at the scene's frame rate since the restart, which currentFrame
// follows at frameStep frames per frame), and lists what a sample sees in the windows half a frame
// before and after it as well: a polygon seen on either side of a window boundary is listed in both.

#include <cstdint>
#include <string>
#include <vector>

struct Scene;

struct OrderTrackBuild {
  std::vector<std::vector<uint16_t>> windows;  // ascending polygon numbers per window
  uint32_t samples = 0;                        // updates played
};

// Told after each sample's update, while the sample's queue is still in the renderer.
struct TrackSampleObserver {
  virtual ~TrackSampleObserver() = default;
  virtual void Sampled(const Scene& scene) = 0;
};

// The scene must be configured, loaded, reserved and activated in a renderer with a raster target and
// no track attached; it is left at its last sample. False, with `error`, when the scene has no frames to
// play or numbers more polygons than a track can list.
bool BuildOrderTrack(Scene& scene, OrderTrackBuild& build, std::string& error,
                     TrackSampleObserver* observer = nullptr);
