#pragma once
// A renderer with its render target and virtual clock, and one scene built in memory the way the loader
// leaves it: the camera in slot 0 at the origin looking along +z (zoom 1, so a camera-space point
// (x, y, z) lands at (320 + 240 x / z, 240 + 240 y / z) in the layout), objects in the next slots, then
// lights. Points are given in world axes (x right, y down, z forward), as loaded objects hold them;
// motions are given in LightWave axes (y up), as scene files hold them.

#include <array>
#include <string>
#include <vector>

#include "content/scene.h"
#include "engine/raster_target.h"
#include "engine/renderer.h"
#include "platform/message_box.h"
#include "platform/tick_clock.h"

using Vec3 = std::array<float, 3>;

struct EngineFixture {
  RasterTarget target;
  VirtualClock clock;
  Renderer renderer;
  Scene scene;
  std::vector<std::string> messages;  // message boxes shown (the default images are absent)
  MessageBoxHandler previousHandler;

  explicit EngineFixture(int width = 640, int height = 480, float worldScale = 1.0f, float keyScale = 256.0f);
  ~EngineFixture();

  Surface& AddSurface(const char* name, uint32_t renderFlags, Vec3 redGreenBlue = {255, 255, 255});
  // A mesh of kind ENTITY_OBJECT with its box corners, face and corner normals (as its surfaces need
  // them) and zeroed texture coordinates for the stages they use.
  Entity& AddMesh(const std::vector<Vec3>& points, const std::vector<std::vector<uint16_t>>& polygons,
                  Surface& surface);
  Entity& AddNull();
  Entity& AddLight(int32_t lightType, Vec3 redGreenBlue, float intensity);

  // A one-key motion: position (LightWave axes), heading, pitch, bank (degrees), scale.
  static void SetMotion(Entity& entity, Vec3 position, Vec3 headingPitchBank = {0, 0, 0},
                        Vec3 scale = {1, 1, 1});

  // The totals the loader counts, the renderer's buffers sized from them (divisor 1), the viewport.
  void Finish();

  // One frame: update the scene; the queue stays for inspection until ResetQueue.
  void Update() { scene.Update(); }
  ScreenPolygon& Polygon(uint32_t index) const { return renderer.polygonPool[index]; }

 private:
  Entity& NewEntity(uint8_t kind);
  uint16_t nextSlot_ = 1;
};

// A square of side 2 h centred at (cx, cy, z), front face to the eye, as 4 points.
std::vector<Vec3> FacingSquare(float cx, float cy, float z, float h);
