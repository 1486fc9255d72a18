#pragma once
// The previewer's free camera: an orbit about the scene camera's target (or a point ahead of the camera
// when it has none), dragged round and dollied in and out, given to the scene as its view override.

#include <cstdint>

#include "content/scene.h"

struct FreeCamera {
  float target[3] = {};
  float heading = 0, pitch = 0, distance = 1;
  ViewOverride eye;

  // On the scene camera's place and aim.
  void StartFrom(const Scene& scene);
  void Orbit(int32_t dx, int32_t dy);  // pointer pixels
  void Dolly(int32_t steps);           // wheel steps, positive towards the target

 private:
  void Place();
};
