/*
 * Builds ordered JSON from a scene's records and provides the one route by which a tool loads or
 * converts a scene. Loading fixes the render mode, makes the default maps, configures the scales
 * and then loads the scene, while scoped handlers collect its messages and warnings. The dump
 * works from the top down: the scene walks its slots and lists, each entity or surface writes its
 * own fields, and every animation track passes through the same helpers. The dump options travel
 * down with the calls and decide whether keys are listed and whether values are evaluated at a
 * frame. Dumping only reads the scene.
 */
#include "tools/scene_json.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "content/texture_stage.h"
#include "driver/show_table.h"
#include "images/mul_table.h"
#include "images/tex_map.h"
#include "platform/message_box.h"

using Json = nlohmann::ordered_json;

namespace {

// A kind outside the four cases still gets a text, so an odd record shows up in the dump instead
// of stopping it.
const char* KindName(uint8_t kind) {
  switch (kind) {
    case ENTITY_CAMERA:
      return "camera";
    case ENTITY_OBJECT:
      return "object";
    case ENTITY_LIGHT:
      return "light";
    case ENTITY_SPARKS:
      return "sparks";
  }
  return "unknown";
}

// Colours are stored blue, green, red; JSON lists them red, green, blue.
Json Colour(const uint8_t* blueGreenRed) {
  return Json::array({blueGreenRed[2], blueGreenRed[1], blueGreenRed[0]});
}

// Reads exactly three floats from the pointer, which may point into the middle of a longer array,
// as it does for the bounding box corners.
Json Triple(const float* values) {
  return Json::array({values[0], values[1], values[2]});
}

// Lists only the first channelCount values of each key, so a one-channel track gives one number
// per key. A track without keys gives an empty array.
Json Keys(const MotionEnvelope& track) {
  Json keys = Json::array();
  for (uint32_t k = 0; k < track.keyCount; ++k) {
    const EnvelopeKey& key = track.keys[k];
    Json values = Json::array();
    for (uint32_t c = 0; c < track.channelCount; ++c) values.push_back(key.values[c]);
    // Each inner pair starts with a string, which is what makes nlohmann read the braces as an
    // object and not as an array of arrays.
    keys.push_back({{"frame", key.frame},
                    {"values", values},
                    {"linear", key.linear},
                    {"tension", key.tension},
                    {"continuity", key.continuity},
                    {"bias", key.bias}});
  }
  return keys;
}

// Describes a track without evaluating it. The key count is written even when the keys themselves
// are not asked for.
Json Track(const MotionEnvelope& track, const SceneDumpOptions& options) {
  Json json = {{"keyCount", track.keyCount},
               {"channelCount", track.channelCount},
               {"endBehaviour", track.endBehaviour},
               {"lastKeyFrame", track.lastKeyFrame}};
  // A missing "frameOffset" in the output means zero.
  if (track.frameOffset != 0.0f) json["frameOffset"] = track.frameOffset;
  if (options.envelopes) json["keys"] = Keys(track);
  return json;
}

// Always writes the stored value and the flag. The envelope is touched only when the flag is set,
// so "valueAtFrame" is absent for a constant value even when a frame was asked for.
Json Animated(const AnimatedFloat& value, const SceneDumpOptions& options) {
  Json json = {{"value", value.value}, {"animated", value.animated != 0}};
  if (value.animated) {
    json["envelope"] = Track(value.envelope, options);
    if (options.frame) {
      double out[1];
      // Only a dissolve track has a frame offset: its time runs that many frames behind the scene's.
      const double time = *options.frame - value.envelope.frameOffset;
      // The end behaviour is applied to the shifted time, not to the scene's frame: for frame 50
      // and an offset of 10 the track is looked up from time 40. One channel is asked for,
      // matching the size of `out`.
      EvaluateEnvelope(value.envelope, ApplyEndBehaviour(value.envelope, time), 1, out);
      json["valueAtFrame"] = out[0];
    }
  }
  return json;
}

// `stage` indexes all the per-stage arrays of the surface, so it must lie in 0 to STAGE_COUNT - 1.
Json Stage(const Surface& surface, int32_t stage) {
  const TexMap* map = surface.stageMap[stage];
  // A stage may have no map, or a map without a name; both give a null image. Both branches are
  // wrapped in Json because a conditional needs one common type, and a null char pointer must not
  // be turned into a string.
  Json json = {{"stage", stage},
               {"enabled", surface.stageEnabled[stage] != 0},
               {"image", map && map->name ? Json(map->name) : Json(nullptr)},
               {"projection", surface.projection[stage]},
               {"axis", surface.axis[stage]},
               {"wrapU", surface.wrapU[stage]},
               {"wrapV", surface.wrapV[stage]},
               {"textureSize", Triple(surface.textureSize[stage])},
               {"textureCentre", Triple(surface.textureCentre[stage])},
               {"textureVelocity", Triple(surface.textureVelocity[stage])},
               {"negativeImage", surface.negativeImage[stage] != 0},
               {"pixelBlend", surface.pixelBlend[stage] != 0}};
  // With no map there is no size to read, so the key is left out.
  if (map) json["size"] = Json::array({map->width, map->height});
  return json;
}

Json SurfaceJson(const Surface& surface) {
  Json stages = Json::array();
  // Either sign of use is enough to list a stage. One whose render flag is set while it is not
  // enabled appears with "enabled" false, so a disagreement between the two stays visible.
  for (int32_t stage = 0; stage < STAGE_COUNT; ++stage)
    if (surface.stageEnabled[stage] || (surface.renderFlags & STAGE_RENDER_FLAG[stage]))
      stages.push_back(Stage(surface, stage));
  Json json = {{"name", surface.name ? Json(surface.name) : Json(nullptr)},
               {"renderFlags", surface.renderFlags},
               {"options", surface.options},
               {"stageCount", surface.stageCount},
               {"surfaceColour", Colour(surface.surfaceColour)},
               {"luminosity", surface.luminosity},
               {"diffuse", surface.diffuse},
               {"specular", surface.specular},
               {"glossiness", surface.glossiness},
               {"transparency", surface.transparency},
               {"glow", surface.glow},
               {"smoothCos", surface.smoothCos},
               {"normalNeeds", surface.normalNeeds},
               {"stages", stages}};
  // Bit 0 decides whether the mask is written at all. A missing "lightMask" therefore differs from
  // an empty one, which means that bit is set but no light passes LitBy. Lights are numbered from
  // 1 up to and including MASKABLE_LIGHTS.
  if (surface.lightMask & 1) {
    Json lights = Json::array();
    for (uint32_t light = 1; light <= MASKABLE_LIGHTS; ++light)
      if (surface.LitBy(light)) lights.push_back(light);
    json["lightMask"] = lights;
  }
  return json;
}

// The motion is described as a track only; a requested frame does not add evaluated channels for
// bones.
Json BoneJson(const Bone& bone, const SceneDumpOptions& options) {
  return {{"isActive", bone.isActive != 0},
          {"restPosition", Triple(bone.restPosition)},
          {"restDirection", Triple(bone.restDirection)},
          {"restLength", bone.restLength},
          {"strength", bone.strength},
          {"scaleStrength", bone.scaleStrength != 0},
          {"limitedRange", bone.limitedRange != 0},
          {"minRange", bone.minRange},
          {"maxRange", bone.maxRange},
          {"parentValue", bone.parentValue},
          {"motion", Track(bone.motion, options)}};
}

// The delta arrays carry no length of their own. Their size comes from `object`, which must be the
// entity the gizmo belongs to: three floats for each of its points.
Json GizmoJson(const Gizmo& gizmo, const Entity& object) {
  Json targets = Json::array();
  for (uint32_t k = 0; k < gizmo.targetCount; ++k) {
    // The largest point difference says whether the target moves anything.
    float largest = 0.0f;
    // The null test sits in the loop condition, so a target without point deltas is still listed,
    // with a largest delta of 0. The measure is the largest single coordinate, not a vector
    // length: deltas 0.5, -2 and 1 give 2.
    for (uint32_t i = 0; gizmo.pointDeltas[k] && i < object.pointCount * 3u; ++i)
      largest = std::max(largest, std::fabs(gizmo.pointDeltas[k][i]));
    targets.push_back({{"largestPointDelta", largest},
                       {"cornerNormalDeltas", gizmo.cornerNormalDeltas[k] != nullptr},
                       {"faceNormalDeltas", gizmo.faceNormalDeltas[k] != nullptr}});
  }
  return {{"projectPath", gizmo.projectPath},
          {"startFrame", gizmo.startFrame},
          {"projectFps", gizmo.projectFps},
          {"speedAdjust", gizmo.speedAdjust},
          {"projectFirstFrame", gizmo.projectFirstFrame},
          {"lastFrame", gizmo.lastFrame},
          {"keyCount", gizmo.keyCount},
          {"targetCount", gizmo.targetCount},
          {"targets", targets}};
}

// Common fields come first, then a block chosen by kind. Objects and sparks share the mesh block,
// lights have their own, and a camera gets only the common part. `slot` is passed in because the
// caller knows it from its walk over the scene's slots.
Json EntityJson(const Entity& e, uint32_t slot, const SceneDumpOptions& options) {
  Json json = {{"slot", slot},
               {"kind", KindName(e.kind)},
               {"name", e.name ? Json(e.name) : Json(nullptr)},
               {"parentSlot", e.parentSlot},
               {"targetSlot", e.targetSlot},
               {"goalSlot", e.goalSlot},
               {"pivot", Triple(e.pivot)},
               {"ikAnchor", e.ikAnchor != 0},
               {"inIkChain", e.inIkChain != 0},
               {"motion", Track(e.motion, options)}};
  // Limits are written only when their flag is set, so an absent key means that no limit is in
  // force.
  if (e.headingLimited) json["headingLimits"] = Json::array({e.headingLimits[0], e.headingLimits[1]});
  if (e.pitchLimited) json["pitchLimits"] = Json::array({e.pitchLimits[0], e.pitchLimits[1]});
  if (options.frame) {
    double channels[MOTION_CHANNELS];
    // Unlike in Animated, no frame offset is subtracted here: the motion is looked up at the
    // scene's own frame. The buffer holds exactly the MOTION_CHANNELS values requested.
    EvaluateEnvelope(e.motion, ApplyEndBehaviour(e.motion, *options.frame), MOTION_CHANNELS, channels);
    json["channels"] = Json(std::vector<double>(channels, channels + MOTION_CHANNELS));
  }
  if (e.kind == ENTITY_OBJECT || e.kind == ENTITY_SPARKS) {
    json["pointCount"] = e.pointCount;
    json["polygonCount"] = e.polygonCount;
    json["cornerCount"] = e.cornerCount;
    json["surfaceCount"] = e.surfaceCount;
    json["normalNeeds"] = e.normalNeeds;
    // The last BOX_CORNERS entries of the point array are the corners of the bounding box, so
    // pointCount includes them. The first of them is written as the minimum and the eighth, at
    // index 7, as the maximum. The count test keeps the start index from falling below zero for an
    // entity with fewer points.
    if (e.points && e.pointCount >= BOX_CORNERS) {
      const float* box = e.points + (e.pointCount - BOX_CORNERS) * 3;
      json["boundingBox"] = {{"min", Triple(box)}, {"max", Triple(box + 7 * 3)}};
    }
    Json stages = Json::array();
    for (int32_t stage = 0; stage < STAGE_COUNT; ++stage)
      if (e.stageUsed[stage]) stages.push_back(stage);
    json["stageUsed"] = stages;
    json["unaffectedByFog"] = e.unaffectedByFog != 0;
    json["dissolve"] = Animated(e.dissolve, options);
    json["dissolving"] = e.dissolving != 0;
    json["polygonSize"] = Animated(e.polygonSize, options);
    json["worm"] = e.worm != 0;
    // The particle record is optional, so the key is present only when the entity has one.
    if (e.sparks) json["sparks"] = {{"particleCount", e.sparks->particleCount}};
    json["morphOn"] = e.morphOn != 0;
    json["morphAmount"] = Animated(e.morphAmount, options);
    json["morphTargetSlot"] = e.morphTargetSlot;
    json["gizmoOn"] = e.gizmoOn != 0;
    // Whether a gizmo is switched on and whether its data exists are separate facts; the data is
    // written even when "gizmoOn" is false.
    if (e.gizmo) json["gizmo"] = GizmoJson(*e.gizmo, e);
    json["boneCount"] = e.boneCount;
    json["boneFalloff"] = e.boneFalloff;
    Json bones = Json::array();
    // Bones appear in the order of their linked list. "boneCount" above is the stored counter, not
    // the length of this walk.
    for (const Bone* bone = e.firstBone; bone; bone = bone->next) bones.push_back(BoneJson(*bone, options));
    json["bones"] = bones;
  }
  if (e.kind == ENTITY_LIGHT) {
    json["lightType"] = e.lightType;
    json["lightColour"] = Colour(e.lightColour);
    json["intensity"] = Animated(e.intensity, options);
    json["coneCos"] = Animated(e.coneCos, options);
    json["edgeRamp"] = Animated(e.edgeRamp, options);
    json["hasRange"] = e.hasRange != 0;
    json["range"] = Animated(e.range, options);
    json["lensFlare"] = e.lensFlare != 0;
    json["flareIntensity"] = Animated(e.flareIntensity, options);
    // Only a flare surface of the light's own is looked into, at its stage 0 map. No surface, the
    // shared default one, a missing map and a nameless map all end up as "default".
    const TexMap* flare =
        e.flareSurface && e.flareSurface != defaultFlareSurface ? e.flareSurface->stageMap[0] : nullptr;
    json["flareSurface"] = flare && flare->name ? Json(flare->name) : Json("default");
  }
  return json;
}

// The scan includes slot entityCount itself, so a count of 3 covers slots 0 to 3, while the second
// bound keeps it inside the array. An entity found in no slot gives 0.
uint32_t SlotOf(const Scene& scene, const Entity* entity) {
  for (uint32_t slot = 0; slot <= scene.entityCount && slot < MAX_ENTITY_SLOTS; ++slot)
    if (scene.entities[slot] == entity) return slot;
  return 0;
}
}  // namespace

SceneScales ShowSceneScales(const std::string& key) {
  // Data-file keys ignore letter case and the kind of slash.
  auto normalised = [](std::string name) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char may hold. "Dir\A.X" becomes "dir/a.x".
    for (char& c : name) c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
  };
  // Both sides are normalised before comparing, and the first matching entry wins.
  for (const ShowSceneEntry& entry : showScenes)
    if (normalised(key) == normalised(entry.sceneKey)) return {entry.worldScale, entry.keyScale};
  return {32.0f, 128.0f};
}

// This body runs before the members are destroyed, so the scene and the renderer are both still
// whole here. The scene goes first, while the renderer's image cache still exists, and the default
// maps go last.
ToolScene::~ToolScene() {
  scene.Release();
  renderer.ReleaseTextureList();
  FreeDefaultMaps();
}

// Looks at captions only, never at the message text, and accepts just the two spellings tested: a
// caption in full capitals does not count.
bool ToolScene::ShowedError() const {
  for (const ShownMessageRecord& message : messages)
    if (message.caption.find("error") != std::string::npos ||
        message.caption.find("Error") != std::string::npos)
      return true;
  return false;
}

namespace {
// While it lives, the messages shown and the warning log lines go to the tool scene's lists, or
// nowhere (the defaults' own belong to start-up, not to the scene).
class MessageCapture {
 public:
  // Installing a handler returns the one it replaces, which is kept for the destructor. The
  // lambdas hold the bare `tool` pointer, so the tool scene must outlive the capture; null means
  // that messages are dropped.
  explicit MessageCapture(ToolScene* tool)
      : previous_(SetMessageBoxHandler([tool](const char* text, const char* caption) {
          // The handler receives the text first, but the record stores the caption first.
          if (tool) tool->messages.push_back({caption, text});
        })),
        previousLog_(SetWarningLogHandler([tool](const char* text) {
          if (tool) tool->warnings.push_back(text);
        })) {}
  // Puts the earlier handlers back in the reverse order of installing. Captures that overlap must
  // end in reverse order too, or an older handler would replace a newer one.
  ~MessageCapture() {
    SetWarningLogHandler(std::move(previousLog_));
    SetMessageBoxHandler(std::move(previous_));
  }
  // A copy would restore the same handlers a second time, so copying is ruled out.
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;

 private:
  MessageBoxHandler previous_;
  WarningLogHandler previousLog_;
};
}  // namespace

// Returns an object even when the scene fails to load; callers must check `loaded` and may read
// the messages for the reason.
std::unique_ptr<ToolScene> LoadToolScene(const std::string& name, const ContentOptions& options) {
  BuildMulTable();
  auto tool = std::make_unique<ToolScene>();
  // The mode has to be set before the default maps are made, since images are made for a
  // particular mode.
  tool->renderer.mode = options.mode;
  const SceneScales show = ShowSceneScales(name);
  // Each scale is overridden on its own: a world scale of 10 given alone for a scene the show does
  // not play results in 10 and 128.
  const float worldScale = options.worldScale ? static_cast<float>(*options.worldScale) : show.worldScale;
  const float keyScale = options.keyScale ? static_cast<float>(*options.keyScale) : show.keyScale;
  {
    // The block ends this capture before the recording one begins, so the two never overlap.
    MessageCapture silent(nullptr);
    LoadDefaultMaps(tool->renderer);
  }
  // Lives until the function returns. It was declared after `tool` and points at the heap object,
  // so handing the unique_ptr to the caller leaves its pointer valid.
  MessageCapture capture(tool.get());
  tool->scene.Configure(tool->renderer, worldScale, keyScale);
  tool->loaded = tool->scene.Load(name.c_str());
  return tool;
}

void ConvertToolScene(ToolScene& tool, int32_t mode) {
  // The images that failed to load fail again in the other mode: the load's messages stand for both.
  MessageCapture silent(nullptr);
  // Neither conversion below is given the mode as an argument, so the renderer must carry the new
  // one first.
  tool.renderer.mode = mode;
  ConvertDefaultMaps(tool.renderer);
  ConvertSceneImages(tool.scene);
}

Json TextureListJson(const TextureList& list) {
  Json textures = Json::array();
  for (const TextureNode* node = list.head; node; node = node->next) {
    // A node without an image is skipped, so the array can be shorter than the list.
    if (!node->map) continue;
    const TexMap& map = *node->map;
    textures.push_back({{"name", map.name ? Json(map.name) : Json(nullptr)},
                        {"variant", map.variant},
                        {"refCount", map.refCount},
                        {"size", Json::array({map.width, map.height})},
                        {"rowLength", map.rowLength}});
  }
  return textures;
}

Json SceneJson(const Scene& scene, const std::vector<ShownMessageRecord>& messages,
               const SceneDumpOptions& options) {
  Json entities = Json::array();
  // Empty slots are skipped, so an entity's position in the array is not its slot number; the
  // "slot" field holds that.
  for (uint32_t slot = 0; slot <= scene.entityCount && slot < MAX_ENTITY_SLOTS; ++slot)
    if (const Entity* entity = scene.entities[slot]) entities.push_back(EntityJson(*entity, slot, options));
  std::vector<const Surface*> created;
  // Inserting each surface at the front reverses the list, which holds the newest first: C, B, A
  // is written as A, B, C.
  for (const Surface* surface = scene.surfaceList; surface; surface = surface->next)
    created.insert(created.begin(), surface);
  Json surfaces = Json::array();
  for (const Surface* surface : created) surfaces.push_back(SurfaceJson(*surface));
  Json chains = Json::array();
  // A chain without a top entity gets null, which keeps it apart from a top in slot 0.
  for (const IkChain* chain = scene.ikChains; chain; chain = chain->next)
    chains.push_back({{"entity", SlotOf(scene, chain->entity)},
                      {"top", chain->top ? Json(SlotOf(scene, chain->top)) : Json(nullptr)}});
  Json shown = Json::array();
  for (const ShownMessageRecord& message : messages)
    shown.push_back({{"caption", message.caption}, {"text", message.text}});
  // The ordered JSON type keeps the keys in the sequence written here, so moving a line changes
  // the printed dump. Counts and totals are the scene's own counters, not recounted from the
  // arrays, which lets a reader compare the two.
  Json json = {
      {"directory", scene.directory},
      {"worldScale", scene.worldScale},
      {"keyScale", scene.keyScale},
      {"firstFrame", scene.firstFrame},
      {"lastFrame", scene.lastFrame},
      {"frameStep", scene.frameStep},
      {"framesPerSecond", scene.framesPerSecond},
      {"ambientColour", Colour(scene.ambientColour)},
      {"ambientIntensity", Animated(scene.ambientIntensity, options)},
      {"ambientLit", Colour(scene.ambientLit)},
      {"backdropColour", Colour(scene.backdropColour)},
      {"hasBackdropImage", scene.hasBackdropImage != 0},
      {"backdropSurface", scene.backdropSurface ? SurfaceJson(*scene.backdropSurface) : Json(nullptr)},
      {"wantsFog", scene.wantsFog != 0},
      {"fogType", scene.fogType},
      {"fogColour", Json::array({scene.fogRed, scene.fogGreen, scene.fogBlue})},
      {"fogStart", Animated(scene.fogStart, options)},
      {"fogEnd", Animated(scene.fogEnd, options)},
      {"wantsZBuffer", scene.wantsZBuffer != 0},
      {"zoom", Animated(scene.zoom, options)},
      {"nearClip", scene.nearClip},
      {"sceneWidth", scene.sceneWidth},
      {"sceneHeight", scene.sceneHeight},
      {"polygonTotal", scene.polygonTotal},
      {"pointTotal", scene.pointTotal},
      {"cornerTotal", scene.cornerTotal},
      {"maxEntityCornersInScene", scene.maxEntityCornersInScene},
      {"maxEntityPointsInScene", scene.maxEntityPointsInScene},
      {"entityCount", scene.entityCount},
      {"objectCount", scene.objectCount},
      {"lightCount", scene.lightCount},
      {"firstLightSlot", scene.firstLightSlot},
      {"surfaceCount", scene.surfaceCount},
      {"textureCount", scene.textureCount},
      {"keyTotal", scene.keyTotal},
      {"cameraInSlot0", scene.camera && scene.camera == scene.entities[0]},
      {"ikChains", chains},
      {"entities", entities},
      {"surfaces", surfaces},
      {"textures", scene.renderer ? TextureListJson(scene.renderer->textureList) : Json::array()},
      {"messages", shown},
  };
  return json;
}
