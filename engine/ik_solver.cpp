/*
 * Turns the joints above an effector one at a time so that it closes in on its goal. Each step
 * measures, from one member, the directions to the effector and to the goal, adds the angle
 * between them to that member's heading and pitch, and rebuilds the chain. The next member up
 * therefore starts from the position the last turn produced.
 */
#include "engine/ik_solver.h"

#include <algorithm>
#include <cmath>

#include "engine/entity_transform.h"

namespace {
// Limits are kept as read; the pitch limits are stored negated, so their order is turned round too.
float Limit(float angle, const float limits[2]) {
  // std::clamp needs the smaller bound first: limits {0.5, -1} turn 0.8 into 0.5.
  return std::clamp(angle, std::min(limits[0], limits[1]), std::max(limits[0], limits[1]));
}

float Distance(const float a[3], const float b[3]) {
  const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}
}  // namespace

bool SignedPlaneAngle(float ux, float uz, float wx, float wz, float& angle) {
  const float lu = std::sqrt(ux * ux + uz * uz), lw = std::sqrt(wx * wx + wz * wz);
  if (lu == 0.0f || lw == 0.0f) return false;
  ux /= lu, uz /= lu, wx /= lw, wz /= lw;
  // Rounding can take the product of two unit vectors just past 1, where acos gives NaN.
  const float turn = std::acos(std::clamp(ux * wx + uz * wz, -1.0f, 1.0f));
  // Turning (1, 0) onto (0, 1) has a cross product of 1, so the angle is minus a quarter turn.
  angle = wz * ux - wx * uz > 0.0f ? -turn : turn;
  return true;
}

void SolveIkChain(Entity& effector) {
  if (!effector.goal) return;
  // The goal's position is in LightWave axes; the chain's world positions have y negated.
  const float* goalPosition = effector.goal->position;
  const float goal[3] = {goalPosition[0], -goalPosition[1], goalPosition[2]};
  RebuildChainMatrices(effector);
  for (int pass = 0; pass < IK_PASSES; ++pass) {
    for (Entity* member = effector.parent; member && !member->ikAnchor; member = member->parent) {
      const float* end = WorldPosition(effector);
      // The matrices match the angles on this exit too, since a rebuild follows each member's
      // turn.
      if (Distance(end, goal) <= IK_REACHED) return;
      const float* pivot = WorldPosition(*member);
      const float ex = end[0] - pivot[0], ey = end[1] - pivot[1], ez = end[2] - pivot[2];
      const float gx = goal[0] - pivot[0], gy = goal[1] - pivot[1], gz = goal[2] - pivot[2];
      float angle;
      if (SignedPlaneAngle(ex, ez, gx, gz, angle)) {
        member->headingAngle += angle;
        if (member->headingLimited) member->headingAngle = Limit(member->headingAngle, member->headingLimits);
      }
      if (SignedPlaneAngle(std::sqrt(ex * ex + ez * ez), ey, std::sqrt(gx * gx + gz * gz), gy, angle)) {
        member->pitchAngle += angle;
        if (member->pitchLimited) member->pitchAngle = Limit(member->pitchAngle, member->pitchLimits);
      }
      RebuildChainMatrices(effector);
    }
  }
}
