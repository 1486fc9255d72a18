// Scene::Load: the LightWave scene text, read in place line by line. Each block (scene level, object,
// null, light, camera) has its keyword table, tested in order against the start of the line; a line no
// keyword matches is skipped.
//
// Decisions where a scene leaves the layout the show's files keep:
// - more than 1024 entity slots: the further objects, nulls and lights are refused with a warning;
// - a text that ends inside a block or a forward search (EndPlugin, MorphTarget, ShadowOptions,
//   DepthOfField) ends the block at the end of the text;
// - a camera block without DepthOfField still puts the camera into slot 0 once the text is read, so
//   that the scene owns it;
// - the loops after the text pick objects by kind over all slots, so lights listed before objects
//   are not taken for objects;
// - a parent link that would close a loop of parents is dropped;
// - a name without '/' or '\' gives an empty directory.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>

#include "archive/data_archive.h"
#include "content/morph_reader.h"
#include "content/object_loader.h"
#include "content/scene.h"
#include "content/scene_text.h"
#include "content/surface_reader.h"
#include "content/texture_stage.h"
#include "platform/message_box.h"  // a headless seam (no SDL): the player installs the real box

namespace {
constexpr double DEGREES = std::numbers::pi / 180.0;
// Marks a frame value no line has set. When both the preview and the plain line are missing,
// Finish stores this -1 in the scene itself.
constexpr float NO_FRAME = -1.0f;
constexpr uint8_t DEFAULT_GREY = 127;

// SKIP_LINE means the cursor still stands on a line that has been dealt with, so Dispatch moves
// past it. CURSOR_PLACED means the handler already stands on the next line to read, and one more
// skip would lose that line.
enum LineResult { SKIP_LINE, CURSOR_PLACED };

// The random draws of the show are 15-bit, 0..32767, whatever the C library's RAND_MAX.
int Rand15() {
  // The mask keeps the low 15 bits, so the range is the same whether RAND_MAX is 32767 or larger.
  return std::rand() & 0x7FFF;
}

// Indexes SceneLoad::frames; CANDIDATES is the size of that array. A candidate added here also
// needs its own NO_FRAME in the initialiser there, or it starts at 0 and counts as set.
enum FrameCandidate { FIRST, LAST, STEP, PREVIEW_FIRST, PREVIEW_LAST, PREVIEW_STEP, CANDIDATES };

// The state of one load, shared by the keyword handlers and by Finish. `slot` is the last slot
// handed out, so 0 means that no object, null or light has been made yet.
struct SceneLoad {
  SceneText text;
  Scene& scene;
  uint32_t slot = 0;
  bool warnedSlots = false;
  const char* laterFormat = nullptr;  // what showed the scene to be in a later layout
  float frames[CANDIDATES] = {NO_FRAME, NO_FRAME, NO_FRAME, NO_FRAME, NO_FRAME, NO_FRAME};

  // The next entity slot, or nullptr once the table is full.
  Entity* NewEntity(uint8_t kind) {
    // Slot 0 is kept for the camera, so the slots given out here run from 1 to MAX_ENTITY_SLOTS -
    // 1. Callers answer nullptr with SKIP_LINE; the refused block's lines then come to the scene
    // table one at a time and are passed over there.
    if (slot + 1 >= MAX_ENTITY_SLOTS) {
      if (!warnedSlots)
        ShowMessageBox("Scene has more than 1024 entities: the others are not loaded.",
                       "Scene::Load (warning)");
      warnedSlots = true;
      return nullptr;
    }
    Entity* entity = new Entity();
    entity->kind = kind;
    // The increment comes first, so the first entity gets slot 1. The slot numbers in parent,
    // goal, target and morph lines can therefore use 0 for "none".
    scene.entities[++slot] = entity;
    return entity;
  }
};

// What a handler inside a block works on. The handlers are plain function pointers without
// captures, so everything they touch has to come through this context.
struct Block {
  SceneLoad& load;
  Entity& entity;
};

// One table entry. Context is SceneLoad for scene level keys and Block for keys inside an object,
// null, light or camera.
template <typename Context>
struct Keyword {
  const char* name;
  LineResult (*run)(Context& context, const char* value);
};

// The first entry that matches wins, so a keyword that begins with another one must stand before
// it. On false the cursor has not moved and the caller must skip the line itself, or its loop
// would never advance.
template <typename Context, size_t N>
bool Dispatch(const Keyword<Context> (&table)[N], Context& context, SceneText& text) {
  for (const Keyword<Context>& keyword : table) {
    if (!text.LineStartsWith(keyword.name)) continue;
    if (keyword.run(context, text.Value(keyword.name)) == SKIP_LINE) text.SkipLine();
    return true;
  }
  return false;
}

// Reads lines with `table` (and `fallback`, when given) until one begins with `terminator` or the text
// ends; the terminating line is left at the cursor.
template <size_t N, size_t M = 1>
void ReadBlock(Block& context, const char* terminator, const Keyword<Block> (&table)[N],
               const Keyword<Block> (*fallback)[M] = nullptr) {
  SceneText& text = context.load.text;
  // The terminator is tested before the tables, so it is never offered to a handler. The scene
  // table has no entry for any of the terminators, so the main loop skips that line afterwards.
  while (!text.AtEnd() && !text.LineStartsWith(terminator)) {
    if (Dispatch(table, context, text)) continue;
    if (fallback && Dispatch(*fallback, context, text)) continue;
    text.SkipLine();
  }
}

// The default conversion of ReadAnimated, for values stored as they stand in the text.
double Identity(double value) {
  return value;
}

// A number, or an envelope when the value begins with '(': the block starting on this line is read
// into the value's track and `animated` set; envelopes keep their values unconverted. True for an
// envelope.
bool ReadAnimated(SceneText& text, const char* value, AnimatedFloat& out,
                  double (*convert)(double) = Identity) {
  if (value < text.end && *value == '(') {
    out.animated = 1;
    // ReadMotionBlock starts from the cursor, not from `value`, so the cursor must still be on the
    // keyword's line. It leaves the cursor on the block's EndBehavior line, which is why handlers
    // return SKIP_LINE in both cases.
    ReadMotionBlock(text, out.envelope);
    return true;
  }
  out.value = static_cast<float>(convert(text.Number(value)));
  return false;
}

// Reads three numbers in the order red, green, blue and stores them reversed: "10 20 30" becomes
// {30, 20, 10}. The cast keeps the low eight bits of each.
void ReadColour(SceneText& text, const char* at, uint8_t* blueGreenRed) {
  for (int channel = 2; channel >= 0; --channel, at = text.NextValue(at))
    blueGreenRed[channel] = static_cast<uint8_t>(text.Integer(at));
}

void ReadTriple(SceneText& text, const char* at, float* out, float scale) {
  for (int i = 0; i < 3; ++i, at = text.NextValue(at)) out[i] = static_cast<float>(text.Number(at) * scale);
}

// The copy comes from new[], so whoever replaces or frees it must use delete[], as ReadLightName
// does.
char* CopyString(const char* text) {
  const size_t length = std::strlen(text);
  char* copy = new char[length + 1];
  std::memcpy(copy, text, length + 1);
  return copy;
}

// Keeps the low 16 bits of the number. The range is not checked here but in EntityAt, when the
// links are resolved.
uint16_t Slot(SceneText& text, const char* at) {
  return static_cast<uint16_t>(text.Integer(at));
}

// Keys shared by objects and null objects.
const Keyword<Block> COMMON_KEYS[] = {
    {"ObjectMotion",
     [](Block& b, const char*) {
       ReadMotionBlock(b.load.text, b.entity.motion);
       return SKIP_LINE;
     }},
    {"PivotPoint",
     [](Block& b, const char* at) {
       // Scaled like the first three channels of a full motion track, so that pivot and position
       // are in the same unit.
       ReadTriple(b.load.text, at, b.entity.pivot, b.load.scene.worldScale);
       return SKIP_LINE;
     }},
    {"ParentObject",
     [](Block& b, const char* at) {
       // Only the number is kept, because the parent may stand further down in the text.
       // ResolveLinks turns it into a pointer once every entity exists.
       b.entity.parentSlot = Slot(b.load.text, at);
       return SKIP_LINE;
     }},
    {"GoalObject",
     [](Block& b, const char* at) {
       b.entity.goalSlot = Slot(b.load.text, at);
       return SKIP_LINE;
     }},
    {"IKAnchor",
     [](Block& b, const char* at) {
       // An anchor ends the walk of MarkIkChains: neither it nor anything above it joins the chain
       // through that walk.
       if (b.load.text.Integer(at) == 1) b.entity.ikAnchor = 1;
       return SKIP_LINE;
     }},
    {"HLimits",
     [](Block& b, const char* at) {
       SceneText& text = b.load.text;
       b.entity.headingLimits[0] = static_cast<float>(text.Number(at) * DEGREES);
       b.entity.headingLimits[1] = static_cast<float>(text.Number(text.NextValue(at)) * DEGREES);
       b.entity.headingLimited = 1;
       return SKIP_LINE;
     }},
    {"PLimits",
     [](Block& b, const char* at) {
       SceneText& text = b.load.text;
       // Pitch is negated as well as turned into radians, so the order of the two limits flips.
       // "-30 45" is stored as about 0.524 and -0.785: the first element is now the larger one,
       // unlike the heading limits.
       b.entity.pitchLimits[0] = static_cast<float>(-text.Number(at) * DEGREES);
       b.entity.pitchLimits[1] = static_cast<float>(-text.Number(text.NextValue(at)) * DEGREES);
       b.entity.pitchLimited = 1;
       return SKIP_LINE;
     }},
    {"FullTimeIK",
     [](Block& b, const char* at) {
       // Prepended, so the list runs from the last chain in the text to the first. The chain's top
       // is found by MarkIkChains, after the parents are known.
       if (b.load.text.Integer(at) == 1)
         b.load.scene.ikChains = new IkChain{&b.entity, nullptr, b.load.scene.ikChains};
       return SKIP_LINE;
     }},
    {"UnaffectedByFog",
     [](Block& b, const char* at) {
       if (b.load.text.Integer(at) != 0) b.entity.unaffectedByFog = 1;
       return SKIP_LINE;
     }},
};

LineResult ReadPlugin(Block& b, const char* at) {
  SceneText& text = b.load.text;
  if (!text.StartsWith(at, "DisplacementHandler")) return SKIP_LINE;  // its lines are read as block lines
  // Steps over the keyword and one space to the number that follows, then on to the handler's
  // name: in "DisplacementHandler 1 Morph_Gizmo_Render" `at` ends on the "M".
  at = text.NextValue(text.Advance(at, std::strlen("DisplacementHandler") + 1));
  if (text.StartsWith(at, "Morph_Gizmo_Render")) {
    // ReadGizmoBlock takes its start from the cursor, so it has to be moved onto the name first.
    // Where that call leaves the cursor is where reading goes on.
    text.cursor = at;
    ReadGizmoBlock(text, b.entity);
  } else {
    // The data of any other displacement handler is jumped over whole, so that none of its lines
    // can be taken for object keys.
    text.cursor = text.NextLine(text.Find(at, "EndPlugin"));
  }
  return CURSOR_PLACED;
}

// Tried before COMMON_KEYS in an object block. Null objects are read with COMMON_KEYS alone, so a
// key put here has no effect on them.
const Keyword<Block> OBJECT_KEYS[] = {
    {"PolygonSize",
     [](Block& b, const char* at) {
       ReadAnimated(b.load.text, at, b.entity.polygonSize);
       return SKIP_LINE;
     }},
    {"Plugin", ReadPlugin},
    {"BoneFalloffType",
     [](Block& b, const char* at) {
       b.entity.boneFalloff = static_cast<uint8_t>(b.load.text.Integer(at));
       return SKIP_LINE;
     }},
    {"AddBone",
     [](Block& b, const char*) {
       ReadBoneBlock(b.load.text, b.entity);
       // Unlike ReadMotionBlock, ReadBoneBlock leaves the cursor on a line still to be read, so no
       // line is skipped after it.
       return CURSOR_PLACED;
     }},
    {"ObjDissolve",
     [](Block& b, const char* at) {
       Entity& e = b.entity;
       // An envelope makes the object dissolve even if its values start at zero, while a plain
       // number does so only when above zero.
       if (ReadAnimated(b.load.text, at, e.dissolve)) {
         e.dissolving = 1;
         // Must follow ReadAnimated: the envelope's own FrameOffset line, if it has one, updates
         // the running offset during that call. Without such a line the track gets the offset of
         // an earlier one.
         e.dissolve.envelope.frameOffset = RunningFrameOffset();
       }
       if (e.dissolve.value > 0.0f) e.dissolving = 1;
       return SKIP_LINE;
     }},
    {"Metamorph",
     [](Block& b, const char* at) {
       SceneText& text = b.load.text;
       // Provisional: BuildMorphTargets switches it off again when there is no usable target or
       // the object also has a morph gizmo.
       b.entity.morphOn = 1;
       ReadAnimated(text, at, b.entity.morphAmount);
       // Starts at the cursor, which an envelope has already moved to its last line. Only `target`
       // runs ahead; the cursor stays, so the lines in between are still read as keys of the
       // block.
       const char* target = text.Find(text.cursor, "MorphTarget");
       b.entity.morphTargetSlot =
           target < text.end ? Slot(text, text.Advance(target, std::strlen("MorphTarget") + 1)) : 0;
       return SKIP_LINE;
     }},
};

LineResult ReadLightName(Block& b, const char* at) {
  SceneLoad& load = b.load;
  SceneText& text = load.text;
  Entity& light = b.entity;
  char name[MAX_NAME_LENGTH + 1];
  text.CopyRestOfLine(at, name);
  // A second LightName line in the same block replaces the name, so the old copy is freed first.
  delete[] light.name;
  light.name = CopyString(name);
  // The flare image is named inside the light's name: "Sun[flare=glow.jpg]" gives "glow.jpg".
  // Without a closing bracket the rest of the name is taken.
  const char* tag = std::strstr(name, "[flare=");
  if (!tag) return SKIP_LINE;
  char image[MAX_NAME_LENGTH + 1];
  std::snprintf(image, sizeof image, "%s", tag + std::strlen("[flare="));
  if (char* close = std::strchr(image, ']')) *close = '\0';
  Surface* surface = new Surface();
  surface->QuickSetup(nullptr, SURF_TEX0 | SURF_ADDITIVE, 0, *load.scene.renderer);
  // The new surface is attached only once its image has loaded. On failure it is released and the
  // light keeps the flare surface it had.
  if (!LoadTextureStage(load.scene, image, STAGE_COLOUR, *surface)) {
    ReleaseSurface(surface, false);
    return SKIP_LINE;
  }
  std::snprintf(surface->request.stageImage[STAGE_COLOUR], SURFACE_IMAGE_NAME_SIZE, "%s", image);
  // The default flare surface is shared between lights and must outlive them, so only a surface
  // made for this light is released.
  if (light.flareSurface != defaultFlareSurface) ReleaseSurface(light.flareSurface, false);
  light.flareSurface = surface;
  return SKIP_LINE;
}

const Keyword<Block> LIGHT_KEYS[] = {
    {"LightMotion",
     [](Block& b, const char*) {
       ReadMotionBlock(b.load.text, b.entity.motion);
       return SKIP_LINE;
     }},
    {"LightColor",
     [](Block& b, const char* at) {
       ReadColour(b.load.text, at, b.entity.lightColour);
       return SKIP_LINE;
     }},
    {"LgtIntensity",
     [](Block& b, const char* at) {
       ReadAnimated(b.load.text, at, b.entity.intensity);
       return SKIP_LINE;
     }},
    {"LightName", ReadLightName},
    {"LightRange",
     [](Block& b, const char* at) {
       b.entity.hasRange = 1;
       const float scale = b.load.scene.worldScale;
       // Only a plain range is brought to world scale. An envelope keeps the units of the file, so
       // whoever evaluates the track has to allow for that.
       if (!ReadAnimated(b.load.text, at, b.entity.range)) b.entity.range.value *= scale;
       return SKIP_LINE;
     }},
    {"EdgeAngle",
     [](Block& b, const char* at) {
       // Stored as 1 - cos(angle), a width on the cosine scale, so that LoadLightBlock can add it
       // straight to the cone's cosine.
       ReadAnimated(b.load.text, at, b.entity.edgeRamp,
                    [](double angle) { return 1.0 - std::cos(angle * DEGREES); });
       return SKIP_LINE;
     }},
    {"ConeAngle",
     [](Block& b, const char* at) {
       ReadAnimated(b.load.text, at, b.entity.coneCos,
                    [](double angle) { return std::cos(angle * DEGREES); });
       return SKIP_LINE;
     }},
    {"ParentObject",
     [](Block& b, const char* at) {
       b.entity.parentSlot = Slot(b.load.text, at);
       return SKIP_LINE;
     }},
    {"LightType",
     [](Block& b, const char* at) {
       b.entity.lightType = static_cast<int32_t>(b.load.text.Integer(at));
       return SKIP_LINE;
     }},
    {"LensFlare",
     [](Block& b, const char* at) {
       if (b.load.text.Integer(at) != 0) b.entity.lensFlare = 1;
       return SKIP_LINE;
     }},
    {"FlareIntensity",
     [](Block& b, const char* at) {
       ReadAnimated(b.load.text, at, b.entity.flareIntensity);
       return SKIP_LINE;
     }},
};

const Keyword<Block> CAMERA_KEYS[] = {
    {"TargetObject",
     [](Block& b, const char* at) {
       b.entity.targetSlot = Slot(b.load.text, at);
       return SKIP_LINE;
     }},
    {"ParentObject",
     [](Block& b, const char* at) {
       b.entity.parentSlot = Slot(b.load.text, at);
       return SKIP_LINE;
     }},
    {"ZoomFactor",
     [](Block& b, const char* at) {
       // Kept in the scene and not in the camera entity, so it survives when a second camera block
       // replaces the first.
       ReadAnimated(b.load.text, at, b.load.scene.zoom);
       return SKIP_LINE;
     }},
    {"CustomSize",
     [](Block& b, const char* at) {
       SceneText& text = b.load.text;
       Scene& scene = b.load.scene;
       // Held in 64 bits until the clamp, so a number too large for 32 bits ends at the layout's
       // limit and does not wrap.
       const int64_t width = text.Integer(at);
       at = text.NextValue(at);
       while (at < text.end && *at == ' ') ++at;
       const int64_t height = text.Integer(at);
       // Limited to the layout; a negative size would turn the centring arithmetic upside down.
       scene.sceneWidth = static_cast<int32_t>(std::clamp<int64_t>(width, 0, LAYOUT_WIDTH));
       scene.sceneHeight = static_cast<int32_t>(std::clamp<int64_t>(height, 0, LAYOUT_HEIGHT));
       return SKIP_LINE;
     }},
};

LineResult LoadObjectBlock(SceneLoad& load, const char* at) {
  Entity* entity = load.NewEntity(ENTITY_OBJECT);
  if (!entity) return SKIP_LINE;
  ++load.scene.objectCount;
  char name[MAX_NAME_LENGTH + 1];
  load.text.CopyRestOfLine(at, name);
  LWO::Load(load.scene, name, *entity, LoadOptions{});
  entity->name = CopyString(name);
  // The handler returns CURSOR_PLACED, so it must step past the LoadObject line itself before the
  // block is read.
  load.text.SkipLine();
  Block block{load, *entity};
  ReadBlock(block, "ShadowOptions", OBJECT_KEYS, &COMMON_KEYS);
  // Tags in the object's file name choose special kinds. The delays set below run from 0 to 32767
  // * 0.0125, about 409.6.
  if (std::strstr(name, "[SPARK_")) {
    SparkEmitter* sparks = new SparkEmitter();
    sparks->particleCount = SPARK_PARTICLES;
    sparks->particles = new SparkParticle[SPARK_PARTICLES];
    for (uint32_t p = 0; p < SPARK_PARTICLES; ++p)
      sparks->particles[p].delay = static_cast<float>(Rand15() * 0.0125);
    entity->sparks = sparks;
    // IsObject accepts this kind too, so a spark emitter still takes part in the morph, UV and
    // total passes of Finish.
    entity->kind = ENTITY_SPARKS;
  }
  if (std::strstr(name, "[WORM_")) entity->worm = 1;
  return CURSOR_PLACED;
}

LineResult LoadNullBlock(SceneLoad& load, const char* at) {
  // A null has the same kind as a real object but gets no mesh, so the passes over objects in
  // Finish visit it as well.
  Entity* entity = load.NewEntity(ENTITY_OBJECT);
  if (!entity) return SKIP_LINE;
  ++load.scene.objectCount;
  char name[MAX_NAME_LENGTH + 1];
  load.text.CopyRestOfLine(at, name);
  entity->name = CopyString(name);
  load.text.SkipLine();
  Block block{load, *entity};
  // Matched as a prefix, so a line beginning with "ShadowOptions" ends the block too.
  ReadBlock(block, "ShadowOption", COMMON_KEYS);
  return CURSOR_PLACED;
}

LineResult LoadLightBlock(SceneLoad& load, const char*) {
  Entity* light = load.NewEntity(ENTITY_LIGHT);
  if (!light) return SKIP_LINE;
  ++load.scene.lightCount;
  // 0 can stand for "no light yet" because NewEntity never hands out slot 0.
  if (load.scene.firstLightSlot == 0) load.scene.firstLightSlot = static_cast<uint16_t>(load.slot);
  light->pointCount = 2;
  // Two points of three floats each: the origin and a point one unit along z.
  light->points = new float[6]{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
  Block block{load, *light};
  // The cursor is still on the AddLight line. No light key matches it, so ReadBlock skips it as
  // its first step.
  ReadBlock(block, "ShadowType", LIGHT_KEYS);
  // Done after the block because the two angles may come in either order. A cone of 30 degrees
  // with an edge of 5 gives 0.8660 + 0.0038 = 0.8698, the cosine of a slightly narrower cone. Only
  // the plain values are combined, not envelopes.
  light->coneCos.value += light->edgeRamp.value;
  return CURSOR_PLACED;
}

LineResult LoadCameraBlock(SceneLoad& load, const char*) {
  Scene& scene = load.scene;
  if (scene.camera) {  // a second camera block replaces the first
    // Slot 0 may point at the camera about to be released, so it is cleared first.
    if (scene.entities[0] == scene.camera) scene.entities[0] = nullptr;
    ReleaseEntity(scene.camera);
  }
  // Made without NewEntity: the camera takes no numbered slot, so it does not shift the slots of
  // later entities and loads even when the table is full.
  Entity* camera = new Entity();
  camera->kind = ENTITY_CAMERA;
  scene.camera = camera;
  // Needs the cursor on the CameraMotion line. It stops on the track's EndBehavior line, which no
  // camera key matches, so ReadBlock passes over it.
  ReadMotionBlock(load.text, camera->motion);
  Block block{load, *camera};
  ReadBlock(block, "DepthOfField", CAMERA_KEYS);
  if (!load.text.AtEnd()) scene.entities[0] = camera;
  return CURSOR_PLACED;
}

LineResult ReadBackdropImage(SceneLoad& load, const char* at) {
  Scene& scene = load.scene;
  char name[MAX_NAME_LENGTH + 1], fullName[MAX_NAME_LENGTH + 1];
  load.text.CopyRestOfLine(at, name);
  ResolveContentName(name, fullName);
  // A second BGImage line replaces the first. The flag is cleared before the new image is tried,
  // so after a failure the scene has neither a flag nor a surface.
  ReleaseSurface(scene.backdropSurface, true);
  scene.hasBackdropImage = 0;
  Surface* surface = new Surface();
  scene.backdropSurface = surface;
  if (surface->QuickSetup(fullName, SURF_TEX0, SURFOPT_BIGTEXTURE | SURFOPT_NOZWRITE, *scene.renderer) != 0) {
    ShowMessageBox("Error when Creating/Loading BG Surface!", "BG::Setup (error)");
    ReleaseSurface(surface, true);
    scene.backdropSurface = nullptr;
    return SKIP_LINE;
  }
  surface->name = CopyString("BGsurf");
  scene.hasBackdropImage = 1;
  return SKIP_LINE;
}

// A table entry is a bare function pointer and cannot carry an index, so each candidate gets its
// own instance.
template <FrameCandidate candidate>
LineResult ReadFrame(SceneLoad& load, const char* at) {
  load.frames[candidate] = static_cast<float>(load.text.Number(at));
  return SKIP_LINE;
}

// A keyword of the scene layout of LightWave 6 and later: nothing further is read.
LineResult LaterFormat(SceneLoad& load, const char*) {
  // The string must be a literal or otherwise outlive the text: Scene::Load reports it after the
  // file buffer has been freed. Moving the cursor to the end stops the main loop.
  load.laterFormat = "LoadObjectLayer";
  load.text.cursor = load.text.end;
  return CURSOR_PLACED;
}

LineResult Ignore(SceneLoad&, const char*) {
  return SKIP_LINE;
}

// Keys of the lines outside blocks. A block handler consumes lines up to its terminator, so a
// scene key standing inside a block is not seen by this table.
const Keyword<SceneLoad> SCENE_KEYS[] = {
    {"AmbientColor",
     [](SceneLoad& load, const char* at) {
       ReadColour(load.text, at, load.scene.ambientColour);
       return SKIP_LINE;
     }},
    {"AmbIntensity",
     [](SceneLoad& load, const char* at) {
       Scene& scene = load.scene;
       if (ReadAnimated(load.text, at, scene.ambientIntensity)) return SKIP_LINE;
       // Uses the ambient colour as read so far, so AmbientColor has to come before AmbIntensity.
       // The fraction is dropped: a channel of 255 at intensity 0.25 gives 63.75, stored as 63.
       // With an envelope this product is not computed here.
       for (int channel = 0; channel < 3; ++channel)
         scene.ambientLit[channel] = static_cast<uint8_t>(TruncateNumber(
             static_cast<long double>(scene.ambientColour[channel]) * scene.ambientIntensity.value));
       return SKIP_LINE;
     }},
    {"AddLight", LoadLightBlock},
    {"GridSize",
     [](SceneLoad& load, const char*) {
       // The value on the line is not used; its presence alone sets the near clip.
       load.scene.nearClip = 1.0f;
       return SKIP_LINE;
     }},
    {"PreviewFirstFrame", ReadFrame<PREVIEW_FIRST>},
    {"PreviewLastFrame", ReadFrame<PREVIEW_LAST>},
    {"PreviewFrameStep", ReadFrame<PREVIEW_STEP>},
    {"FirstFrame", ReadFrame<FIRST>},
    {"LastFrame", ReadFrame<LAST>},
    {"FrameStep", ReadFrame<STEP>},
    {"FramesPerSecond",
     [](SceneLoad& load, const char* at) {
       load.scene.framesPerSecond = static_cast<uint8_t>(load.text.Integer(at));
       return SKIP_LINE;
     }},
    {"LoadObjectLayer", LaterFormat},  // before LoadObject, which it begins with
    {"LoadObject", LoadObjectBlock},
    {"AddNullObject", LoadNullBlock},
    {"CameraMotion", LoadCameraBlock},
    {"BackdropColor",
     [](SceneLoad& load, const char* at) {
       ReadColour(load.text, at, load.scene.backdropColour);
       return SKIP_LINE;
     }},
    {"BGImage", ReadBackdropImage},
    {"GlowEffect", Ignore},
    {"GlowIntensity", Ignore},
    {"GlowRadius", Ignore},
    {"FogType",
     [](SceneLoad& load, const char* at) {
       Scene& scene = load.scene;
       scene.fogType = static_cast<uint8_t>(load.text.Integer(at));
       // The two flags are only ever raised here; a later "FogType 0" does not lower them.
       if (scene.fogType != 0) scene.wantsFog = scene.wantsZBuffer = 1;
       return SKIP_LINE;
     }},
    {"FogColor",
     [](SceneLoad& load, const char* at) {
       SceneText& text = load.text;
       Scene& scene = load.scene;
       const int64_t red = text.Integer(at);
       at = text.NextValue(at);
       const int64_t green = text.Integer(at);
       const int64_t blue = text.Integer(text.NextValue(at));
       // Packed with red highest, the reverse of ReadColour's byte order: "100 150 200" gives
       // 6553600 + 38400 + 200 = 6592200, or 0x6496C8. The packing relies on components of 0 to
       // 255, since a larger one would carry into its neighbour.
       scene.fogColour = static_cast<uint32_t>(red) * 65536u + static_cast<uint32_t>(green) * 256u +
                         static_cast<uint32_t>(blue);
       scene.fogRed = static_cast<uint16_t>(red);
       scene.fogGreen = static_cast<uint16_t>(green);
       scene.fogBlue = static_cast<uint16_t>(blue);
       return SKIP_LINE;
     }},
    {"FogMinDist",
     [](SceneLoad& load, const char* at) {
       if (!ReadAnimated(load.text, at, load.scene.fogStart))
         load.scene.fogStart.value *= load.scene.worldScale;
       return SKIP_LINE;
     }},
    {"FogMaxDist",
     [](SceneLoad& load, const char* at) {
       if (!ReadAnimated(load.text, at, load.scene.fogEnd)) load.scene.fogEnd.value *= load.scene.worldScale;
       return SKIP_LINE;
     }},
};

// False for an empty slot, so loops over the table can use it without a null test of their own.
bool IsObject(const Entity* entity) {
  return entity && (entity->kind == ENTITY_OBJECT || entity->kind == ENTITY_SPARKS);
}

// A 16-bit slot number can lie far beyond the table. The result may also be nullptr for an empty
// slot inside it, so callers must test it.
Entity* EntityAt(Scene& scene, uint16_t slot) {
  return slot < MAX_ENTITY_SLOTS ? scene.entities[slot] : nullptr;
}

// Runs after the whole text is read, because a morph target may be listed after the object that
// uses it. An object that cannot be morphed stays in the scene with the morph switched off.
void BuildMorphTargets(Scene& scene) {
  for (uint32_t slot = 1; slot <= scene.entityCount; ++slot) {
    Entity* object = scene.entities[slot];
    if (!IsObject(object) || !object->morphOn) continue;
    if (object->morphTargetSlot == 0) {
      ShowMessageBox("WARNING! morph with no morph target!", "WARNING");
      object->morphOn = 0;
    } else if (object->gizmoOn) {
      ShowMessageBox("WARNING! morph - morphgizmo conflict ! morph disabled...", "WARNING");
      object->morphOn = 0;
    } else {
      const Entity* target = EntityAt(scene, object->morphTargetSlot);
      if (!target || !BuildMorphDeltas(*object, *target, &object->pointDeltas, &object->cornerNormalDeltas,
                                       &object->faceNormalDeltas)) {
        ShowMessageBox("WARNING! morph with no morph target!", "WARNING");
        object->morphOn = 0;
      }
    }
  }
}

void ResolveLinks(Scene& scene) {
  // Starts at 0, unlike the passes over objects, so that the camera's parent and target are
  // resolved too.
  for (uint32_t slot = 0; slot <= scene.entityCount; ++slot) {
    Entity* entity = scene.entities[slot];
    if (!entity) continue;
    if (entity->parentSlot) entity->parent = EntityAt(scene, entity->parentSlot);
    if (entity->targetSlot) entity->target = EntityAt(scene, entity->targetSlot);
    if (entity->goalSlot) entity->goal = EntityAt(scene, entity->goalSlot);
  }
  // Every walk up the parents must end: an entity whose ancestors lead back to it loses its parent.
  for (uint32_t slot = 0; slot <= scene.entityCount; ++slot) {
    Entity* entity = scene.entities[slot];
    if (!entity) continue;
    const Entity* ancestor = entity->parent;
    // The step limit is needed for loops the entity is not part of. If 1 has parent 2 while 2 and
    // 3 are each other's parent, the walk from 1 goes 2, 3, 2, 3 and never meets 1. It gives up
    // there; the turn of 2 then cuts that loop, and 3 keeps 2 as its parent.
    for (uint32_t steps = 0; ancestor && steps <= scene.entityCount; ++steps, ancestor = ancestor->parent) {
      if (ancestor == entity) {
        entity->parent = nullptr;
        break;
      }
    }
  }
}

void MarkIkChains(Scene& scene) {
  for (IkChain* chain = scene.ikChains; chain; chain = chain->next) {
    // Relies on ResolveLinks having cut all parent loops, or it might not end. `top` is
    // overwritten at each step, so it ends as the last member below the anchor: for hand, elbow
    // and an anchored shoulder, that is the elbow.
    for (Entity* member = chain->entity; member && !member->ikAnchor; member = member->parent) {
      member->inIkChain = 1;
      chain->top = member;
    }
  }
}

void SumTotals(Scene& scene) {
  for (uint32_t slot = 1; slot <= scene.entityCount; ++slot) {
    const Entity* object = scene.entities[slot];
    if (!IsObject(object)) continue;
    scene.polygonTotal += object->polygonCount;
    scene.pointTotal += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(object->pointCount)));
    scene.cornerTotal += object->cornerCount;
    if (object->cornerCount > scene.maxEntityCornersInScene)
      scene.maxEntityCornersInScene = object->cornerCount;
    if (object->pointCount > scene.maxEntityPointsInScene) scene.maxEntityPointsInScene = object->pointCount;
  }
}

// The order matters: entityCount bounds the later loops, the camera must be in slot 0 before links
// are resolved, and the IK chains need resolved parents.
void Finish(SceneLoad& load) {
  Scene& scene = load.scene;
  // The highest used slot, not counting the camera in slot 0, so loops over the table run up to
  // and including it.
  scene.entityCount = static_cast<uint16_t>(load.slot);
  auto choose = [&load](FrameCandidate preview, FrameCandidate plain) {
    // Chosen separately for each value: PreviewFirstFrame 10 beats FirstFrame 1, while a missing
    // PreviewLastFrame still falls back to LastFrame.
    return load.frames[preview] != NO_FRAME ? load.frames[preview] : load.frames[plain];
  };
  scene.firstFrame = choose(PREVIEW_FIRST, FIRST);
  scene.lastFrame = choose(PREVIEW_LAST, LAST);
  scene.frameStep = choose(PREVIEW_STEP, STEP);
  if (scene.camera && !scene.entities[0]) scene.entities[0] = scene.camera;
  BuildMorphTargets(scene);
  for (uint32_t slot = 1; slot <= scene.entityCount; ++slot)
    if (IsObject(scene.entities[slot])) GenerateStageUVs(*scene.entities[slot]);
  // Adds one for each stage flag that is set, so a surface with two of them gains two. Running
  // this twice over the same list would double the counts.
  for (Surface* surface = scene.surfaceList; surface; surface = surface->next)
    for (uint32_t flag : STAGE_RENDER_FLAG)
      if (surface->renderFlags & flag) ++surface->stageCount;
  ResolveLinks(scene);
  MarkIkChains(scene);
  SumTotals(scene);
}

void SetDirectory(Scene& scene, const char* name) {
  std::snprintf(scene.directory, sizeof scene.directory, "%s", name);
  char* slash = std::strrchr(scene.directory, '/');
  char* backslash = std::strrchr(scene.directory, '\\');
  // The later of the two separators counts, and it is kept in the result: "scenes/show/a.lws"
  // gives "scenes/show/".
  char* last = slash > backslash ? slash : backslash;
  if (last)
    last[1] = '\0';
  else
    scene.directory[0] = '\0';
}

// The number on the line after "LWSC": 1 and 2 for the layout read here, 3 and up for LightWave 6
// and later, whose objects and keys are laid out otherwise. 0 when there is none.
constexpr int32_t FIRST_LATER_VERSION = 3;

// Works on the raw bytes before any SceneText exists, hence the size checks. A result of 0 is not
// refused by the caller, so a text without the header is still read.
int32_t SceneVersion(const uint8_t* text, uint32_t size) {
  if (size < 4 || std::memcmp(text, "LWSC", 4) != 0) return 0;
  uint32_t at = 4;
  while (at < size && (text[at] == '\r' || text[at] == '\n')) ++at;
  int32_t version = 0;
  // The limit stops the loop after a fourth significant digit, so a long row of digits cannot
  // overflow: "12345" gives 1234.
  for (; at < size && text[at] >= '0' && text[at] <= '9' && version < 1000; ++at)
    version = version * 10 + (text[at] - '0');
  return version;
}

void ReportLaterFormat(const char* name, const char* sign) {
  char text[600];
  std::snprintf(text, sizeof text,
                "Scene '%s' is in a later LightWave format (%s), which is not supported: it is not loaded.",
                name, sign);
  ShowMessageBox(text, "Scene::Load (error)");
}

void AddDefaultSurface(Scene& scene) {
  Surface* surface = new Surface();
  surface->name = CopyString("Default");
  surface->renderFlags = SURF_SOLID;
  surface->surfaceColour[0] = surface->surfaceColour[1] = surface->surfaceColour[2] = DEFAULT_GREY;
  surface->next = scene.surfaceList;
  scene.surfaceList = surface;
  // Set, not incremented, so this has to run before the first object or light adds surfaces.
  scene.surfaceCount = 1;
}
}  // namespace

bool Scene::Load(const char* name) {
  const auto started = std::chrono::steady_clock::now();
  if (!renderer) return false;  // Configure first: images are converted for the renderer's mode
  const uint32_t size = dataArchive.FileSize(name);
  if (size == 0) return false;
  uint8_t* file = dataArchive.LoadFile(name);
  // From here on this function owns the buffer, and each return below has to free it first.
  if (!file) return false;
  const int32_t version = SceneVersion(file, size);
  if (version >= FIRST_LATER_VERSION) {
    char text[400];
    std::snprintf(text, sizeof text, "scene version %d", version);
    ReportLaterFormat(name, text);
    delete[] file;
    return false;
  }
  // In a file with CR and LF line ends the byte after "LWSC" is '\r', so a '\n' there shows bare
  // LF endings. The motion reader steps over line ends by a fixed two characters and would lose
  // its place in such a text.
  if (size > 4 && file[4] == '\n') {
    ShowMessageBox(
        "AMIGA carriage return detected!\nPlease load and save the scene\nusing a PC version of Lightwave.",
        "Scene::Load (error)");
    delete[] file;
    return false;
  }
  fileSize = size;
  SetDirectory(*this, name);
  AddDefaultSurface(*this);

  // The text is read from `file` without a copy of the whole, so the buffer must stay alive until
  // reading is over. Names that outlast it are copied with CopyString.
  SceneLoad load{SceneText(*this, reinterpret_cast<const char*>(file), size), *this};
  while (!load.text.AtEnd())
    if (!Dispatch(SCENE_KEYS, load, load.text)) load.text.SkipLine();
  Finish(load);
  delete[] file;
  // Checked after Finish, so what was read before the later keyword is already linked and stays in
  // the scene although the load returns false.
  if (load.laterFormat) {
    ReportLaterFormat(name, load.laterFormat);
    return false;
  }
  loadTime = static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
          .count());
  return true;
}
