#pragma once
// Inverse kinematics of the full-time IK chains: the members above an end effector turn, heading first
// and then pitch, each towards the line from itself to the effector's goal, for up to 10 passes or until
// the effector is within 0.1 of the goal.

#include "content/entity.h"

constexpr int IK_PASSES = 10;
constexpr float IK_REACHED = 0.1f;

// The signed angle that turns direction (ux, uz) onto (wx, wz) in their plane. False, and `angle`
// untouched, when either direction has no length: there is no angle to take then.
bool SignedPlaneAngle(float ux, float uz, float wx, float wz, float& angle);

// Adjusts the chain of `effector` (headingAngle, pitchAngle of its parent and the ancestors below the
// first IK anchor) and leaves the local and world matrices of the effector and its ancestors rebuilt.
// Nothing when the effector has no goal.
void SolveIkChain(Entity& effector);
