#pragma once
// One record type for everything a scene places: the camera (kind 0), objects and null objects (1),
// lights (2) and spark emitters (3, an object whose file name holds "[SPARK_"). An entity owns its
// geometry arrays, its tracks, its bones, its morph differences, its Gizmo and its SparkEmitter; they
// are freed together by ReleaseEntity.
//
// Coordinates are world space with LightWave's y negated: every position read is (x, -y, z) times the
// scene's worldScale. Points are float triples; `corners` holds, per polygon corner, the offset of its
// point's x in `points` (point index times 3).

#include <cstdint>

#include "content/envelope.h"
#include "content/frame_matrix.h"
#include "content/surface.h"

struct Entity;

enum EntityKind : uint8_t {
  ENTITY_CAMERA = 0,
  ENTITY_OBJECT = 1,  // a mesh or a null object (a null has no polygons)
  ENTITY_LIGHT = 2,
  ENTITY_SPARKS = 3,
};

enum LightType : int32_t { LIGHT_DISTANT = 0, LIGHT_POINT = 1, LIGHT_SPOT = 2 };

constexpr uint32_t BOX_CORNERS = 8;           // bounding-box points appended to every object's points
constexpr uint32_t MIN_POLYGON_VERTICES = 3;  // polygons outside 3..511 vertices are not loaded
constexpr uint32_t MAX_POLYGON_VERTICES = 511;
constexpr uint32_t MAX_GIZMO_TARGETS = GIZMO_CHANNELS;
constexpr uint32_t SPARK_PARTICLES = 200;

struct MeshPolygon {
  uint16_t vertexCount = 0;   // 3..511
  uint16_t surfaceIndex = 0;  // 0-based position among the object's surface names
  Surface* surface = nullptr;
  uint32_t* corners = nullptr;  // the polygon's first entry in the entity's `corners`
};

struct Bone {
  uint8_t isActive = 0;
  float restPosition[3] = {};   // as written in the scene: no scaling, no axis flip
  float restDirection[3] = {};  // heading, pitch, bank in degrees, as written
  float restLength = 0.0f;
  float strength = 0.0f;
  uint8_t scaleStrength = 0;
  uint8_t limitedRange = 0;
  float minRange = 0.0f, maxRange = 0.0f;
  int32_t parentValue = 0;
  MotionEnvelope motion;
  Bone* next = nullptr;
};

struct IkChain {
  Entity* entity = nullptr;  // the end effector (a FullTimeIK entity)
  Entity* top = nullptr;     // the highest member of its chain, just below the anchor or the root
  IkChain* next = nullptr;
};

struct SparkParticle {  // 8 words, animated by the frame update
  float position[3] = {};
  float velocity[3] = {};
  float life = 0.0f;   // frames left; alive while > 0
  float delay = 0.0f;  // frames before the particle is (re)emitted
};

struct SparkEmitter {
  uint16_t particleCount = 0;
  SparkParticle* particles = nullptr;  // owned (new[])
};

// A Morph Gizmo project attached to an object: up to 32 target shapes blended with keyframed weights.
// For every target k < targetCount the three difference arrays exist (target minus base, float triples,
// zero for a target that could not be used); the normal arrays only when the object needs those normals.
struct Gizmo {
  char projectPath[256] = {};
  float startFrame = 0.0f;  // scene frame at which project time 0 lies
  float projectFps = 0.0f;
  float speedAdjust = 0.0f;
  float projectFirstFrame = 0.0f;
  float lastFrame = 0.0f;  // LASTFRAME, then the frame of the last keyframe read
  uint32_t keyCount = 0;
  GizmoKey* keys = nullptr;  // owned (new[])
  uint32_t targetCount = 0;  // at most MAX_GIZMO_TARGETS
  float weights[MAX_GIZMO_TARGETS] = {};
  // Per target (owned; targets with equal differences share one array).
  float* pointDeltas[MAX_GIZMO_TARGETS] = {};
  float* cornerNormalDeltas[MAX_GIZMO_TARGETS] = {};
  float* faceNormalDeltas[MAX_GIZMO_TARGETS] = {};
};

// Set by LoadDefaultMaps; every new entity's flareSurface starts as this one.
extern Surface* defaultFlareSurface;

struct Entity {
  MotionEnvelope motion;         // 9 channels: position (scaled), heading, pitch, bank (degrees), scale
  uint8_t kind = ENTITY_CAMERA;  // EntityKind, set by whoever creates the entity
  uint8_t inIkChain = 0;
  char* name = nullptr;  // owned: object file name, null object name or LightName, as written
  float pivot[3] = {};
  uint16_t parentSlot = 0;
  Entity* parent = nullptr;
  uint16_t goalSlot = 0;
  Entity* goal = nullptr;
  uint16_t targetSlot = 0;
  Entity* target = nullptr;
  uint8_t ikAnchor = 0;
  float headingLimits[2] = {};  // min, max in radians
  float pitchLimits[2] = {};    // negated min, negated max in radians
  uint8_t headingLimited = 0;
  uint8_t pitchLimited = 0;
  uint8_t boneCount = 0;
  uint8_t boneFalloff = 0;
  Bone* firstBone = nullptr;
  Bone* lastBone = nullptr;

  // Geometry of objects (and the two points of a light).
  uint16_t pointCount = 0;  // file points plus the 8 box corners
  uint32_t cornerCount = 0;
  uint32_t polygonCount = 0;
  uint16_t surfaceCount = 0;
  MeshPolygon* polygons = nullptr;
  uint32_t* corners = nullptr;
  float* points = nullptr;
  float* pointWork = nullptr;  // same size as points, contents undefined
  float* cornerNormals = nullptr;
  float* cornerNormalWork = nullptr;
  float* faceNormals = nullptr;
  float* faceNormalWork = nullptr;
  uint8_t stageUsed[STAGE_COUNT] = {};  // some surface of the object has the stage
  float* stageUV[STAGE_COUNT] = {};     // (u, v) per corner for stages 0, 2, 3; set on stage polygons
  uint32_t normalNeeds = 0;             // NormalNeed bits

  uint8_t unaffectedByFog = 0;
  AnimatedFloat dissolve;  // 0..1; its envelope keeps frameOffset
  uint8_t dissolving = 0;
  AnimatedFloat polygonSize{1.0f, 0, {}};  // 1.0 draws the mesh; anything else draws point sprites
  SparkEmitter* sparks = nullptr;

  // Lights.
  uint8_t lightColour[4] = {};  // blue, green, red, 0
  AnimatedFloat intensity;
  AnimatedFloat edgeRamp;  // 1 - cos(edge angle)
  AnimatedFloat coneCos;   // cos(cone angle) + edgeRamp once the light block is read
  uint8_t hasRange = 0;
  AnimatedFloat range;
  int32_t lightType = LIGHT_DISTANT;
  uint8_t lensFlare = 0;
  Surface* flareSurface = defaultFlareSurface;  // owned when it is not defaultFlareSurface
  AnimatedFloat flareIntensity;

  // Deformation.
  uint8_t worm = 0;
  uint8_t morphOn = 0;
  AnimatedFloat morphAmount;
  uint16_t morphTargetSlot = 0;
  float* pointDeltas = nullptr;         // morph target minus this object, per point
  float* cornerNormalDeltas = nullptr;  // per corner, when NEED_CORNER_NORMALS
  float* faceNormalDeltas = nullptr;    // per polygon, when NEED_FACE_NORMALS
  uint8_t gizmoOn = 0;
  Gizmo* gizmo = nullptr;

  // --- Per-frame state of the scene update, written by Scene::Update (engine/) ---
  double motionTime = 0.0;  // the motion's local time this frame
  float position[3] = {};   // motion channels 0..2 (LightWave axes, scaled)
  float pitchAngle = 0.0f, headingAngle = 0.0f, bankAngle = 0.0f;  // radians: -pitch, heading, -bank
  float scale[3] = {};                                             // motion channels 6..8
  bool worldDone = false;
  Matrix4 localMatrix{}, worldMatrix{}, cameraMatrix{};  // cameraMatrix = world x view
  Matrix3 localRotation{}, worldRotation{}, cameraRotation{};
  float cameraPosition[3] = {}, cameraDirection[3] = {};  // lights, in camera space
  // --- end of per-frame state ---
};

// Frees everything the entity owns (tracks, bones, geometry, normals, texture coordinates, morph
// differences, Gizmo, SparkEmitter, its own flare surface, name) and the record. Accepts nullptr.
void ReleaseEntity(Entity* entity);
// Frees a Gizmo with its keys and difference arrays. Accepts nullptr.
void ReleaseGizmo(Gizmo* gizmo);
