/*
 * Builds a small scene directly in memory and prepares the renderer for it, so that tests can run
 * frames without loading files. The constructor sets up the target, renderer and camera, the Add
 * functions fill the following entity slots and the scene's counters, and Finish turns those into
 * totals, sizes the buffers and activates the scene. Objects must be added before lights, since
 * Finish takes slots 1 to objectCount as the objects. Finish is called once, after the last
 * addition and before the first Update.
 */
#include "tests/engine/engine_fixture.h"

#include <algorithm>
#include <cstring>

#include "content/object_loader.h"
#include "content/texture_stage.h"
#include "images/mul_table.h"

EngineFixture::EngineFixture(int width, int height, float worldScale, float keyScale) {
  BuildMulTable();
  // Installed before LoadDefaultMaps, so that the messages about absent images land in the list.
  // The handler captures this fixture, so the destructor has to put the previous one back.
  previousHandler = SetMessageBoxHandler([this](const char* text, const char*) { messages.push_back(text); });
  target.SetRenderSize(width, height, 32);
  renderer.rasterTarget = &target;
  renderer.tickClock = &clock;
  LoadDefaultMaps(renderer);
  scene.Configure(renderer, worldScale, keyScale);
  scene.nearClip = 1.0f;
  scene.zoom.value = 1.0f;
  scene.framesPerSecond = 25;
  scene.firstFrame = 0.0f;
  scene.lastFrame = 1000.0f;
  Entity& camera = *new Entity();
  camera.kind = ENTITY_CAMERA;
  SetMotion(camera, {0, 0, 0});
  scene.camera = scene.entities[0] = &camera;
}

EngineFixture::~EngineFixture() {
  // The scene goes first, while the renderer and default maps still exist. Entities and surfaces
  // are created with new here and left to this call.
  scene.Release();
  renderer.ReleaseTextureList();
  FreeDefaultMaps();
  SetMessageBoxHandler(previousHandler);
}

Surface& EngineFixture::AddSurface(const char* name, uint32_t renderFlags, Vec3 rgb) {
  Surface& s = *new Surface();
  s.name = new char[std::strlen(name) + 1];
  std::strcpy(s.name, name);
  s.renderFlags = renderFlags;
  // Colours are stored blue first: {200, 100, 50} becomes 50, 100, 200. Components must lie in 0
  // to 255 to fit a byte.
  s.surfaceColour[0] = static_cast<uint8_t>(rgb[2]);
  s.surfaceColour[1] = static_cast<uint8_t>(rgb[1]);
  s.surfaceColour[2] = static_cast<uint8_t>(rgb[0]);
  s.diffuse = 1.0f;
  // No cosine is below -1, so no angle between polygons is too sharp to be smoothed.
  s.smoothCos = -1.0f;
  if (renderFlags & SURF_POLYCOLOUR) s.normalNeeds |= NEED_FACE_NORMALS;
  if (renderFlags & (SURF_GOURAUD | SURF_TEX1)) s.normalNeeds |= NEED_CORNER_NORMALS;
  // New surfaces go to the head, so the list runs in reverse order of creation.
  s.next = scene.surfaceList;
  scene.surfaceList = &s;
  ++scene.surfaceCount;
  return s;
}

Entity& EngineFixture::NewEntity(uint8_t kind) {
  Entity& e = *new Entity();
  e.kind = kind;
  SetMotion(e, {0, 0, 0});
  scene.entities[nextSlot_] = &e;
  // The count leaves out the camera in slot 0, so it equals the last used slot: after the first
  // addition it is 1 and the next slot is 2.
  scene.entityCount = nextSlot_++;
  return e;
}

// Needs at least one point, or the box keeps its 1e30 starting limits. Points and box corners
// together must fit the 16-bit pointCount.
Entity& EngineFixture::AddMesh(const std::vector<Vec3>& points,
                               const std::vector<std::vector<uint16_t>>& polygons, Surface& surface) {
  Entity& e = NewEntity(ENTITY_OBJECT);
  ++scene.objectCount;
  const uint32_t count = static_cast<uint32_t>(points.size());
  e.pointCount = static_cast<uint16_t>(count + BOX_CORNERS);
  e.points = new float[3 * e.pointCount];
  e.pointWork = new float[3 * e.pointCount];
  Vec3 lo = {1e30f, 1e30f, 1e30f}, hi = {-1e30f, -1e30f, -1e30f};
  for (uint32_t i = 0; i < count; ++i)
    for (int k = 0; k < 3; ++k) {
      e.points[3 * i + k] = points[i][k];
      lo[k] = std::min(lo[k], points[i][k]);
      hi[k] = std::max(hi[k], points[i][k]);
    }
  // Bit k of b picks the high or low limit on axis k: corner 5, binary 101, is high x, low y, high
  // z. The box follows the mesh's own points.
  for (uint32_t b = 0; b < BOX_CORNERS; ++b)
    for (int k = 0; k < 3; ++k) e.points[3 * (count + b) + k] = (b >> k) & 1 ? hi[k] : lo[k];
  e.polygonCount = static_cast<uint32_t>(polygons.size());
  for (const auto& polygon : polygons) e.cornerCount += static_cast<uint32_t>(polygon.size());
  e.polygons = new MeshPolygon[e.polygonCount];
  e.corners = new uint32_t[e.cornerCount];
  uint32_t corner = 0;
  for (uint32_t p = 0; p < e.polygonCount; ++p) {
    e.polygons[p].vertexCount = static_cast<uint16_t>(polygons[p].size());
    e.polygons[p].surface = &surface;
    e.polygons[p].corners = e.corners + corner;
    // A corner holds the offset of its point's first float, so point 7 is stored as 21. The
    // running corner number also indexes the normals and texture coordinates: corner 5 has its
    // normal at 15 and its u at 10.
    for (uint16_t index : polygons[p]) e.corners[corner++] = 3u * index;
  }
  e.normalNeeds = surface.normalNeeds;
  if (e.normalNeeds) {
    e.faceNormals = new float[3 * e.polygonCount];
    e.faceNormalWork = new float[3 * e.polygonCount];
    // Face normals come first even if the surface asks only for corner normals, which are averaged
    // from them. The flag is then added to the entity to record that the array exists.
    ComputeFaceNormals(e);
    e.normalNeeds |= NEED_FACE_NORMALS;
  }
  if (e.normalNeeds & NEED_CORNER_NORMALS) {
    e.cornerNormals = new float[3 * e.cornerCount]();
    e.cornerNormalWork = new float[3 * e.cornerCount];
    ComputeCornerNormals(e);
  }
  for (int stage : {STAGE_COLOUR, STAGE_BUMP, STAGE_TRANSPARENCY})
    if (surface.renderFlags & STAGE_RENDER_FLAG[stage]) {
      e.stageUsed[stage] = 1;
      e.stageUV[stage] = new float[2 * e.cornerCount]();
    }
  return e;
}

Entity& EngineFixture::AddNull() {
  Entity& e = NewEntity(ENTITY_OBJECT);
  ++scene.objectCount;
  return e;
}

Entity& EngineFixture::AddLight(int32_t lightType, Vec3 rgb, float intensity) {
  Entity& e = NewEntity(ENTITY_LIGHT);
  // Slot 0 belongs to the camera, so zero can mean that no light has been added yet.
  if (!scene.firstLightSlot) scene.firstLightSlot = scene.entityCount;
  ++scene.lightCount;
  e.lightType = lightType;
  e.lightColour[0] = static_cast<uint8_t>(rgb[2]);
  e.lightColour[1] = static_cast<uint8_t>(rgb[1]);
  e.lightColour[2] = static_cast<uint8_t>(rgb[0]);
  e.intensity.value = intensity;
  e.pointCount = 2;
  // The origin and a point one unit along +z, which gives the light its direction before its
  // motion turns it.
  e.points = new float[6]{0, 0, 0, 0, 0, 1};
  return e;
}

void EngineFixture::SetMotion(Entity& e, Vec3 position, Vec3 hpb, Vec3 scale) {
  // NewEntity has already given the entity a motion, so a later call must release that key before
  // replacing it.
  e.motion.Release();
  e.motion.keys = new EnvelopeKey[1];
  e.motion.keyCount = 1;
  e.motion.channelCount = MOTION_CHANNELS;
  const double values[MOTION_CHANNELS] = {position[0], position[1], position[2], hpb[0],  hpb[1],
                                          hpb[2],      scale[0],    scale[1],    scale[2]};
  std::copy(values, values + MOTION_CHANNELS, e.motion.keys[0].values);
}

void EngineFixture::Finish() {
  for (uint32_t slot = 1; slot <= scene.objectCount; ++slot) {
    const Entity& e = *scene.entities[slot];
    // The totals are added to, so a second call would count every object twice. They must be
    // complete before Reserve and AllocateBuffers use them.
    scene.polygonTotal += e.polygonCount;
    scene.cornerTotal += e.cornerCount;
    scene.pointTotal += e.pointCount;
    scene.maxEntityCornersInScene = std::max(scene.maxEntityCornersInScene, e.cornerCount);
    scene.maxEntityPointsInScene = std::max(scene.maxEntityPointsInScene, e.pointCount);
  }
  renderer.Reserve(scene, false);
  renderer.AllocateBuffers(1);
  scene.ResetClock(true, 0);
  scene.Activate();
}

// The corners run clockwise on screen, as y points down; the reverse order would be a back face
// and be removed. With h 1 at depth 10 the square spans 240 x 1 / 10 = 24 either side of its
// centre.
std::vector<Vec3> FacingSquare(float cx, float cy, float z, float h) {
  return {{cx - h, cy - h, z}, {cx + h, cy - h, z}, {cx + h, cy + h, z}, {cx - h, cy + h, z}};
}
