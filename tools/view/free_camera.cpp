/*
 * Holds an orbit as target, angles and distance and derives the eye from them: StartFrom sets the
 * orbit from the scene camera, Orbit and Dolly change it, and Place recomputes the eye.
 */
#include "tools/view/free_camera.h"

#include <algorithm>
#include <cmath>

#include "content/entity.h"

void FreeCamera::StartFrom(const Scene& scene) {
  const Entity* camera = scene.camera;
  if (!camera) return;
  heading = camera->headingAngle, pitch = camera->pitchAngle;
  if (camera->target) {
    float squared = 0;
    for (int k = 0; k < 3; ++k) {
      target[k] = camera->target->position[k];
      squared += (target[k] - camera->position[k]) * (target[k] - camera->position[k]);
    }
    // The floor keeps the distance above zero, since Dolly multiplies it and could not leave zero
    // again.
    distance = std::max(std::sqrt(squared), 1e-3f);
  } else {
    distance = 10.0f * scene.worldScale;
    const float forward[3] = {std::sin(heading) * std::cos(pitch), std::sin(pitch),
                              std::cos(heading) * std::cos(pitch)};
    for (int k = 0; k < 3; ++k) target[k] = camera->position[k] + distance * forward[k];
  }
  Place();
}

// The eye on the orbit, looking at the target the way the engine aims a camera at its target.
void FreeCamera::Place() {
  const float forward[3] = {std::sin(heading) * std::cos(pitch), std::sin(pitch),
                            std::cos(heading) * std::cos(pitch)};
  for (int k = 0; k < 3; ++k) eye.position[k] = target[k] - distance * forward[k];
  eye.headingAngle = heading, eye.pitchAngle = pitch, eye.bankAngle = 0;
}

void FreeCamera::Orbit(int32_t dx, int32_t dy) {
  heading += dx * 0.01f;
  // The limit lies just under a quarter turn (about 1.5708), so the view cannot tip over the pole.
  pitch = std::clamp(pitch + dy * 0.01f, -1.55f, 1.55f);
  Place();
}

void FreeCamera::Dolly(int32_t steps) {
  // One step towards the target takes a distance of 10 to 8.5, one step back to about 11.8.
  distance = std::max(distance * std::pow(0.85f, static_cast<float>(steps)), 1e-3f);
  Place();
}
