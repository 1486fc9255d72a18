#pragma once
// One loaded LightWave scene: its entities (slot 0 the camera, then objects and nulls in file order,
// then the lights), the scene-wide settings (frame range, ambient light, backdrop, fog, zoom), its
// surfaces and the totals the renderer sizes its buffers from, plus the playback state of the clock,
// the viewport and the draw-order track.
//
// A Scene owns its entities, surfaces, tracks and lists. Texture maps are shared through the
// renderer's image cache; sceneTextures holds this scene's references to them.

#include <cstdint>

#include "content/entity.h"
#include "content/envelope.h"
#include "content/frame_matrix.h"
#include "content/render_context.h"
#include "content/surface.h"

struct TextureNode;
struct MeshCommitListener;  // engine/: observes the mesh polygons an update commits

// An eye that stands in for the camera's in the view while it is set: the previewer's free camera.
// The camera itself is still evaluated and aimed, so that nothing else the update computes changes.
struct ViewOverride {
  float position[3] = {};
  float pitchAngle = 0.0f, headingAngle = 0.0f, bankAngle = 0.0f;  // as the camera's, radians
};

constexpr uint32_t MAX_ENTITY_SLOTS = 1024;  // slot 0 is the camera's
constexpr uint32_t MAX_NAME_LENGTH = 255;    // longer names and paths are cut
constexpr int32_t LAYOUT_WIDTH = 640;        // the fixed layout every scene is placed in
constexpr int32_t LAYOUT_HEIGHT = 480;

struct Scene {
  Scene() = default;
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // Loaded by Load.
  char directory[MAX_NAME_LENGTH + 1] = {};  // the scene's name up to and including its last '/' or '\'
  uint8_t hasBackdropImage = 0;
  Surface* backdropSurface = nullptr;  // "BGsurf"; its stage-0 image is its own
  uint8_t wantsZBuffer = 0;
  uint32_t fileSize = 0;
  uint32_t loadTime = 0;    // milliseconds spent in Load
  float worldScale = 0.0f;  // multiplies every position and distance read
  float frameStep = 0.0f;
  uint32_t polygonTotal = 0, pointTotal = 0, cornerTotal = 0;
  uint32_t maxEntityCornersInScene = 0;
  uint16_t maxEntityPointsInScene = 0;
  uint16_t entityCount = 0;  // highest used slot of entities
  uint16_t objectCount = 0;  // objects and nulls
  uint16_t lightCount = 0;
  uint16_t textureCount = 0;  // TexMaps this scene decoded into the cache
  uint16_t surfaceCount = 0;
  uint32_t keyTotal = 0;
  float lastFrame = 0.0f, firstFrame = 0.0f;
  uint8_t framesPerSecond = 0;
  int32_t sceneWidth = LAYOUT_WIDTH, sceneHeight = LAYOUT_HEIGHT;
  Entity* camera = nullptr;
  float nearClip = 0.0f;
  uint8_t wantsFog = 0;
  uint8_t fogType = 0;
  uint32_t fogColour = 0;  // 0x00RRGGBB
  uint16_t fogRed = 0, fogGreen = 0, fogBlue = 0;
  AnimatedFloat fogStart;  // times worldScale (an animated one is scaled when evaluated)
  AnimatedFloat fogEnd;
  uint8_t backdropColour[4] = {};  // blue, green, red, 0: reads as 0x00RRGGBB
  uint8_t ambientColour[4] = {};
  uint8_t ambientLit[4] = {};  // ambientColour times ambientIntensity
  AnimatedFloat ambientIntensity;
  uint16_t firstLightSlot = 0;  // 0: no light
  AnimatedFloat zoom;
  RenderContext* renderer = nullptr;
  TextureNode* sceneTextures = nullptr;  // newest first, one node per reference
  IkChain* ikChains = nullptr;           // newest first
  Entity* entities[MAX_ENTITY_SLOTS] = {};
  Surface* surfaceList = nullptr;  // newest first, linked through Surface::next

  // Playback: clock, viewport and draw-order track.
  bool active = false;
  float keyScale = 0.0f;  // depth-to-sort-key factor
  float currentFrame = 0.0f;
  float frameDelta = 0.0f;
  float startTick = 0.0f, lastTick = 0.0f;
  bool wrapped = false;
  uint16_t loopCount = 0;
  bool hasOrderTrack = false;
  uint8_t* orderTrack = nullptr;  // owned (new[])
  const uint8_t* trackRecord = nullptr;
  const uint8_t* trackCursor = nullptr;
  uint32_t trackPolygonCounter = 0;
  float trackTime = 0.0f;
  uint16_t clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
  uint16_t clipWidth = 0, clipHeight = 0;
  uint16_t clipCentreX = 0, clipCentreY = 0;
  float projectionScaleX = 0.0f, projectionScaleY = 0.0f;
  float inverseZoom = 0.0f;

  // --- Per-frame state of the scene update (engine/) ---
  uint32_t orderTrackSize = 0;    // bytes in orderTrack: the track reader never reads past them
  uint16_t trackRecordCount = 0;  // entries of the current track record
  uint16_t trackConsumed = 0;     // entries of the current record passed in this frame
  float flareAngle = 0.0f;        // radians; turns the lens flares
  Matrix4 viewMatrix{};
  Matrix3 viewRotation{};
  Scene* savedScene = nullptr;                   // the renderer's currentScene before the update
  MeshCommitListener* commitListener = nullptr;  // told each committed mesh polygon's track number
  const ViewOverride* viewOverride = nullptr;  // the view's eye instead of the camera's; the player's is none
  // --- end of per-frame state ---

  // Prepares the scene for loading into renderer r: active, frameStep 1, the full layout as viewport;
  // a worldScale of 0 means 1, a keyScale of 0 means 32. r's currentScene becomes this scene.
  void Configure(RenderContext& r, float newWorldScale, float newKeyScale);
  // Loads the scene text `name` (a data-file key) and everything it names. False when the scene was
  // not configured (no renderer), when the file is absent (no message) or written with bare line feeds
  // (with a message).
  bool Load(const char* name);
  // Hardware mode: uploads every image the scene references, then its backdrop's (content/).
  void UploadTextures();
  // Attaches the draw-order track `key` of the data files, read from the archive like the scene's other
  // files (content/); engine/ plays it. False (and nothing changed) when absent.
  bool LoadOrderTrack(const char* key);

  // --- Playback and frame update (engine/) ---
  // Restarts the clock at firstFrame (and the track at its first record) with the tick `tick`, or the
  // renderer clock's current tick when useNow; sets the clear colour. Only on an active scene.
  void ResetClock(bool useNow, uint32_t tick);
  // Makes the scene the renderer's current one with its picture centred in the layout.
  void Activate();
  // The clip window and the projection centre (the middle of the rectangle as passed) and scale.
  void SetViewport(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom);
  // The clip window and centre only: the projection keeps its scale, so the picture is merely clipped.
  void SetViewportRect(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom);
  // Switches on the fog and the depth buffer the scene asks for.
  void PrepareDepthAndFog();
  // Moves currentFrame on by the ticks since the last advance (or by one frame with the fixed-step
  // clock); at lastFrame it wraps and, with `loop`, restarts.
  void AdvanceClock(bool loop);
  // Frees everything the scene owns and drops its texture references; the scene becomes inactive.
  void Release();
  // Evaluates the scene at currentFrame and queues everything it draws into the renderer.
  void Update();
  // Lights, clips, projects and queues the visible polygons of one object from its camera-space points.
  void DrawMesh(Entity& object, const float* points);
  // --- end of playback and frame update ---
};
