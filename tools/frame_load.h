#pragma once
// What the played frames of a scene ask of the player: the queue each frame fills against the pools the
// player would size for the scene, and the largest polygon the near plane cut (a camera inside or
// grazing geometry shows as such a polygon filling much of the frame).
//
// The scene is played with pools large enough for every polygon at once (divisor 1), so that a frame
// the player could not hold is still counted whole. The player sizes its pools once per group of
// scenes, from the largest scene of the group; the pools here are those of the scene as a group of its
// own, the smallest the player gives it.

#include <cstdint>
#include <string>
#include <vector>

struct Renderer;

struct FrameLoad {
  float frame = 0.0f;
  uint32_t polygons = 0, vertices = 0;  // queued this frame
  double nearCutShare = 0.0;            // of the frame's area, the largest polygon cut by the near plane
};

// The queue `renderer` holds now, played at `frame`.
FrameLoad MeasureQueue(const Renderer& renderer, float frame);

struct FrameLoadReport {
  uint32_t polygonPool = 0, vertexPool = 0;  // the player's
  std::vector<FrameLoad> frames;

  // The player's pools for the scene(s) reserved in `renderer`.
  explicit FrameLoadReport(const Renderer& renderer);
  bool Overflows(const FrameLoad& load) const;
  // One line per frame whose queue exceeds a pool, then a summary; true when there was such a frame.
  bool PrintOverflows(const std::string& name) const;
  // One line per frame with a near-cut polygon above `share` of the frame; the number of such frames.
  size_t PrintNearCuts(const std::string& name, double share) const;
};
