/*
 * Builds a Morph Gizmo project as one string: header values, then the target list, then the
 * keyframes. Each list is preceded by its count.
 */
#include "formats/gizmo_writer.h"

#include "formats/lws_text.h"

namespace formats {

std::string WriteGizmoProject(const GizmoProject& project) {
  std::string text = "MORPHGIZMO\n";
  text += "VERSION 1\n";
  text += "FIRSTFRAME " + std::to_string(project.firstFrame) + "\n";
  text += "LASTFRAME " + std::to_string(project.lastFrame) + "\n";
  text += "FRAMESPERSECOND " + FormatNumber(project.framesPerSecond) + "\n";
  text += "SPEEDADJUST " + FormatNumber(project.speedAdjust) + "\n";
  text += "\tNUMOBJECTS " + std::to_string(project.targets.size()) + "\n";
  for (const std::string& target : project.targets) text += "\tLOADOBJECT " + target + "\n";
  text += "\t\tKEYFRAMES " + std::to_string(project.keys.size()) + "\n";
  for (const GizmoKeyframe& key : project.keys) {
    // The line holding frame, linear flag, tension, continuity and bias comes before the key's
    // weights.
    text += "\t\t\t" + std::to_string(key.frame) + " " + std::to_string(key.linear) + " " +
            FormatNumber(key.tension) + " " + FormatNumber(key.continuity) + " " + FormatNumber(key.bias) +
            "\n";
    // No weight count is written, so each key must hold exactly one weight per target, in target
    // order.
    for (double weight : key.weights) text += "\t\t\t" + FormatNumber(weight) + "\n";
  }
  return text;
}

}  // namespace formats
