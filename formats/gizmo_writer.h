#pragma once
// Writes Morph Gizmo project files: the header values, the target objects and the keyframes with one
// weight per target, with the plug-in's LF line ends and tab indentation.

#include <string>
#include <vector>

namespace formats {

struct GizmoKeyframe {
  int frame = 0;
  int linear = 0;
  double tension = 0, continuity = 0, bias = 0;
  std::vector<double> weights;  // one per target, in target order
};

struct GizmoProject {
  int firstFrame = 0, lastFrame = 100;
  double framesPerSecond = 25;
  double speedAdjust = 1;
  std::vector<std::string> targets;  // object names as the loader looks them up
  std::vector<GizmoKeyframe> keys;
};

std::string WriteGizmoProject(const GizmoProject& project);

}  // namespace formats
