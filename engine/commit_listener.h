#pragma once
// An observer of the mesh polygons a frame update commits, by their track number (order_track.h). The
// track builder and the tests listen; the player leaves Scene::commitListener empty.

#include <cstdint>

struct MeshCommitListener {
  virtual ~MeshCommitListener() = default;
  virtual void MeshPolygonCommitted(uint32_t number) = 0;
};
