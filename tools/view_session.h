#pragma once
// One run of `vrn view` on a scene: the window, the scene in its rasterizer, the time controls, the
// overlays and head-up display, the free camera, the reload on changed files and the screenshots.

#include <filesystem>
#include <optional>
#include <string>

#include "tools/options.h"

struct ViewOptions {
  std::string scene;  // the scene's data key
  ContentOptions content;
  bool fog = false;
  std::optional<int32_t> startFrame;     // start paused on this frame; none: play from the first
  std::filesystem::path watchDirectory;  // a plain-file data directory to reload from; empty: none
  std::filesystem::path shotDirectory;   // where screenshots go: beside the data
};

// Runs until the window closes or Escape; the exit status.
int RunSceneView(const ViewOptions& options);
