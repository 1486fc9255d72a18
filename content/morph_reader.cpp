/*
 * Reads the deformation parts of a scene: Gizmo projects and bones. ReadGizmoBlock takes a project
 * path from the scene text and loads that file. GizmoReader then walks it line by line, turning
 * each target shape into difference arrays against the object and each keyframe into a row of
 * weights. BuildMorphDeltas does the subtraction and depends on the object's geometry and
 * normalNeeds being final, since both set the array sizes. ReadBoneBlock works apart from this and
 * appends one bone to the entity's list.
 */
#include "content/morph_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "archive/data_archive.h"
#include "content/entity.h"
#include "content/object_loader.h"
#include "content/scene.h"
#include "content/scene_text.h"
#include "content/texture_stage.h"
#include "platform/message_box.h"  // a headless seam (no SDL): the player installs the real box

namespace {
constexpr const char* GIZMO_KEYWORD = "Morph_Gizmo_Render";
constexpr size_t GIZMO_INDENT = 3;  // indentation of keyframe and weight lines in a project
// Fewest characters of one keyframe (indentation and line end), which bounds the keys a project holds.
constexpr size_t MIN_GIZMO_KEY_CHARACTERS = GIZMO_INDENT + 1;

// A Morph Gizmo project: LF-only text read from its start to its end.
struct ProjectText {
  // Both pointers are null when no project was loaded; the range is then empty and the reading
  // loop does not run.
  const char* begin;
  const char* end;

  bool StartsWith(const char* at, const char* key) const {
    const size_t length = std::strlen(key);
    // The length test comes first so that memcmp cannot run past the end of the text, which has no
    // terminating zero.
    return static_cast<size_t>(end - at) >= length && std::memcmp(at, key, length) == 0;
  }
  const char* Advance(const char* at, size_t count) const {
    // Compares the remaining length instead of forming at + count first, so the cursor stops at
    // end and a number read there is 0.
    return static_cast<size_t>(end - at) > count ? at + count : end;
  }
  // Past the next LF and any LFs that follow it.
  const char* NextLine(const char* at) const {
    const void* lf = at < end ? std::memchr(at, '\n', end - at) : nullptr;
    at = lf ? static_cast<const char*>(lf) + 1 : end;
    while (at < end && *at == '\n') ++at;
    return at;
  }
  // Expects single spaces between values: with two in a row the result is the second space, and a
  // number read there is 0.
  const char* NextValue(const char* at) const {
    const void* space = at < end ? std::memchr(at, ' ', end - at) : nullptr;
    return space ? static_cast<const char*>(space) + 1 : end;
  }
  double Number(const char* at) const { return static_cast<double>(ParseNumberLf(at, end)); }
  int64_t Integer(const char* at) const { return TruncateNumber(ParseNumberLf(at, end)); }
  // Needs room for MAX_NAME_LENGTH + 1 characters in out; longer lines are cut. A CR before the LF
  // would stay part of the text.
  void CopyRestOfLine(const char* at, char* out) const {
    const void* lf = at < end ? std::memchr(at, '\n', end - at) : nullptr;
    size_t length = lf ? static_cast<const char*>(lf) - at : (at < end ? end - at : 0);
    length = std::min<size_t>(length, MAX_NAME_LENGTH);
    std::memcpy(out, at, length);
    out[length] = '\0';
  }
};

// Works in one pass: Read first, then FillMissingTargets, which relies on the slots of failed
// targets still being null. The targets' slot numbers are also the indices of their weights in
// each key.
struct GizmoReader {
  Scene& scene;
  Entity& object;
  Gizmo& gizmo;
  ProjectText project;
  uint32_t targetsLoaded = 0;
  // A target that names the same file as an earlier one, or whose differences come out equal to an
  // earlier one's, shares that target's arrays: however often a project names a shape, the loader
  // holds it once, so what a project costs grows with the distinct shapes it holds.
  char targetNames[MAX_GIZMO_TARGETS][MAX_NAME_LENGTH + 1] = {};

  // Skips the keyword and one separator: for "VERSION 1" that is 7 + 1 = 8 characters, which lands
  // on the 1.
  const char* Value(const char* at, const char* key) const {
    return project.Advance(at, std::strlen(key) + 1);
  }

  // Copies pointers, not contents, so arrays that k already holds must be deleted beforehand, and
  // whoever frees the Gizmo must delete each distinct array once.
  void Share(uint32_t k, uint32_t from) {
    gizmo.pointDeltas[k] = gizmo.pointDeltas[from];
    gizmo.cornerNormalDeltas[k] = gizmo.cornerNormalDeltas[from];
    gizmo.faceNormalDeltas[k] = gizmo.faceNormalDeltas[from];
  }

  // Compares float triples bit by bit. Two null pointers count as equal, which covers normal
  // arrays the object does not need; null against an array does not.
  static bool SameArray(const float* a, const float* b, uint32_t elements) {
    return a == b || (a && b && std::memcmp(a, b, sizeof(float) * 3 * elements) == 0);
  }
  // The test of j's point differences passes over earlier targets that were ignored and hold
  // nothing.
  bool SameDifferences(uint32_t j, uint32_t k) const {
    return gizmo.pointDeltas[j] && SameArray(gizmo.pointDeltas[j], gizmo.pointDeltas[k], object.pointCount) &&
           SameArray(gizmo.cornerNormalDeltas[j], gizmo.cornerNormalDeltas[k], object.cornerCount) &&
           SameArray(gizmo.faceNormalDeltas[j], gizmo.faceNormalDeltas[k], object.polygonCount);
  }

  void LoadTarget(const char* at) {
    // The slot is taken before anything can fail, so an ignored target still uses up its number
    // and later targets stay in line with their weights.
    const uint32_t k = targetsLoaded++;
    if (k >= MAX_GIZMO_TARGETS) return;  // beyond what a project can blend
    char* name = targetNames[k];
    project.CopyRestOfLine(at, name);
    // Sharing with an earlier target that was ignored copies its null pointers; the file is not
    // loaded again and no second warning appears.
    for (uint32_t j = 0; j < k; ++j) {
      if (std::strcmp(targetNames[j], name) != 0) continue;
      Share(k, j);
      return;
    }
    // Face normals are requested whenever corner normals are, but BuildMorphDeltas keeps face
    // differences only under NEED_FACE_NORMALS.
    const bool corners = object.normalNeeds & NEED_CORNER_NORMALS;
    const bool faces = corners || (object.normalNeeds & NEED_FACE_NORMALS);
    LoadOptions options{0, static_cast<uint8_t>(faces), static_cast<uint8_t>(corners), &object};
    Entity* target = new Entity();
    target->kind = ENTITY_OBJECT;
    LWO::Load(scene, name, *target, options);
    const bool matches = BuildMorphDeltas(object, *target, &gizmo.pointDeltas[k],
                                          &gizmo.cornerNormalDeltas[k], &gizmo.faceNormalDeltas[k]);
    // The differences are arrays of their own, so the loaded mesh is needed no longer, whether it
    // matched or not.
    ReleaseEntity(target);
    if (!matches) {
      char message[400];
      std::snprintf(message, sizeof message,
                    "Gizmo target '%s' does not have the points and polygons of its object: target ignored.",
                    name);
      ShowMessageBox(message, "WARNING");
      return;
    }
    // Catches equal shapes stored under different names. The arrays of k were just built and no
    // other slot points to them yet, so they can be deleted before sharing.
    for (uint32_t j = 0; j < k; ++j) {
      if (!SameDifferences(j, k)) continue;
      delete[] gizmo.pointDeltas[k];
      delete[] gizmo.cornerNormalDeltas[k];
      delete[] gizmo.faceNormalDeltas[k];
      Share(k, j);
      return;
    }
  }

  // The keyframe block after a KEYFRAMES line: per key a line of frame, linear, tension, continuity and
  // bias, then one weight line per target.
  const char* ReadKeys(const char* at, int64_t count) {
    at = project.NextLine(at);
    // Limits the announced count by the text that is left, so a wrong number cannot force a huge
    // allocation: 400 remaining characters allow at most 400 / 4 + 1 = 101 keys.
    count = std::clamp<int64_t>(count, 0, (project.end - at) / MIN_GIZMO_KEY_CHARACTERS + 1);
    // A further KEYFRAMES block replaces the keys of the one before.
    delete[] gizmo.keys;
    gizmo.keys = count ? new GizmoKey[count] : nullptr;
    uint32_t read = 0;
    for (; read < count && at < project.end; ++read) {
      GizmoKey& key = gizmo.keys[read];
      at = project.Advance(at, GIZMO_INDENT);
      key.frame = static_cast<int32_t>(project.Integer(at));
      gizmo.lastFrame = static_cast<float>(key.frame);
      at = project.NextValue(at);
      key.linear = static_cast<int32_t>(project.Integer(at));
      at = project.NextValue(at);
      key.tension = project.Number(at);
      at = project.NextValue(at);
      key.continuity = project.Number(at);
      at = project.NextValue(at);
      key.bias = project.Number(at);
      at = project.NextLine(at);
      // The number of weight lines comes from targetCount, so NUMOBJECTS has to precede KEYFRAMES.
      // With 2 targets a key takes 3 lines; weights that the text ends before stay 0.
      for (uint32_t t = 0; t < gizmo.targetCount && at < project.end; ++t) {
        key.values[t] = project.Number(project.Advance(at, GIZMO_INDENT));
        at = project.NextLine(at);
      }
    }
    // Counts the keys really read, which is fewer than announced when the text ends early.
    gizmo.keyCount = read;
    return at;
  }

  void Read() {
    // A wrong header only warns; whatever lines follow are still read.
    if (!project.StartsWith(project.begin, "MORPHGIZMO"))
      ShowMessageBox("Gizmo project is not valid!", "WARNING");
    const char* at = project.begin;
    while (at < project.end) {
      if (project.StartsWith(at, "VERSION")) {
        if (project.Number(Value(at, "VERSION")) != 1.0)
          ShowMessageBox(
              "Gizmo project does not match the version Vrn was designed to run with... craaaash (;",
              "WARNING");
      } else if (project.StartsWith(at, "FIRSTFRAME")) {
        gizmo.projectFirstFrame = static_cast<float>(project.Number(Value(at, "FIRSTFRAME")));
      } else if (project.StartsWith(at, "LASTFRAME")) {
        gizmo.lastFrame = static_cast<float>(project.Number(Value(at, "LASTFRAME")));
      } else if (project.StartsWith(at, "FRAMESPERSECOND")) {
        gizmo.projectFps = static_cast<float>(project.Number(Value(at, "FRAMESPERSECOND")));
      } else if (project.StartsWith(at, "SPEEDADJUST")) {
        gizmo.speedAdjust = static_cast<float>(project.Number(Value(at, "SPEEDADJUST")));
      } else if (project.StartsWith(at, "\tNUMOBJECTS")) {
        // The per-target arrays have MAX_GIZMO_TARGETS slots, and later loops run up to
        // targetCount without checking again.
        gizmo.targetCount = static_cast<uint32_t>(
            std::clamp<int64_t>(project.Integer(Value(at, "\tNUMOBJECTS")), 0, MAX_GIZMO_TARGETS));
      } else if (project.StartsWith(at, "\tLOADOBJECT")) {
        LoadTarget(Value(at, "\tLOADOBJECT"));
      } else if (project.StartsWith(at, "\t\tKEYFRAMES")) {
        at = ReadKeys(at, project.Integer(Value(at, "\t\tKEYFRAMES")));
        // ReadKeys already returns the start of the next unread line; falling through to NextLine
        // would lose that line.
        continue;
      }
      at = project.NextLine(at);
    }
  }

  // Targets that were never loaded or did not match blend nothing: zero differences keep the frame
  // update free of checks. They all share one set.
  void FillMissingTargets() {
    // Slot that holds the zero set, or -1 until the first empty slot creates it.
    int32_t zeros = -1;
    for (uint32_t k = 0; k < gizmo.targetCount; ++k) {
      if (gizmo.pointDeltas[k]) continue;
      if (zeros >= 0) {
        Share(k, static_cast<uint32_t>(zeros));
        continue;
      }
      zeros = static_cast<int32_t>(k);
      gizmo.pointDeltas[k] = new float[object.pointCount * 3]();
      if (object.normalNeeds & NEED_CORNER_NORMALS)
        gizmo.cornerNormalDeltas[k] = new float[object.cornerCount * 3]();
      if (object.normalNeeds & NEED_FACE_NORMALS)
        gizmo.faceNormalDeltas[k] = new float[object.polygonCount * 3]();
    }
  }
};

// Returns a new array of elements triples that the caller must delete[]: a target x of 3 over a
// base x of 1 gives 2. If either input is missing, the result is all zeros.
float* Differences(const float* target, const float* base, uint32_t elements) {
  float* out = new float[elements * 3]();
  if (!target || !base) return out;
  for (uint32_t i = 0; i < elements * 3; ++i) out[i] = target[i] - base[i];
  return out;
}
}  // namespace

// Only the counts are compared; points, corners and polygons are then paired by index. On a
// mismatch it returns false and leaves the outputs untouched. Otherwise old arrays are deleted
// first, so each output must hold null or an array that no other slot shares.
bool BuildMorphDeltas(const Entity& object, const Entity& target, float** pointDeltas,
                      float** cornerNormalDeltas, float** faceNormalDeltas) {
  if (object.pointCount != target.pointCount || object.cornerCount != target.cornerCount ||
      object.polygonCount != target.polygonCount)
    return false;
  delete[] * pointDeltas;
  *pointDeltas = Differences(target.points, object.points, object.pointCount);
  if (object.normalNeeds & NEED_CORNER_NORMALS) {
    delete[] * cornerNormalDeltas;
    *cornerNormalDeltas = Differences(target.cornerNormals, object.cornerNormals, object.cornerCount);
  }
  if (object.normalNeeds & NEED_FACE_NORMALS) {
    delete[] * faceNormalDeltas;
    *faceNormalDeltas = Differences(target.faceNormals, object.faceNormals, object.polygonCount);
  }
  return true;
}

void ReadGizmoBlock(SceneText& text, Entity& entity) {
  // Moves 18 + 2 + 1 = 21 characters on, to where the project path must begin.
  text.cursor = text.Advance(text.cursor, std::strlen(GIZMO_KEYWORD) + 2 + 1);
  ReleaseGizmo(entity.gizmo);
  Gizmo* gizmo = new Gizmo();
  entity.gizmo = gizmo;
  entity.gizmoOn = 1;
  text.CopyRestOfLine(text.cursor, gizmo->projectPath);
  text.SkipLine();

  // An absent project reads as an empty one: it is not valid, and the Gizmo blends nothing.
  const uint32_t size = dataArchive.FileSize(gizmo->projectPath);
  uint8_t* file = size ? dataArchive.LoadFile(gizmo->projectPath) : nullptr;
  const char* bytes = reinterpret_cast<const char*>(file);
  GizmoReader reader{text.scene, entity, *gizmo, ProjectText{bytes, bytes + (file ? size : 0)}};
  reader.Read();
  reader.FillMissingTargets();
  // Names were copied and numbers converted during reading, so nothing points into the file any
  // more.
  delete[] file;

  // Runs after the project is read because the frame rate given in the scene replaces the
  // project's FRAMESPERSECOND.
  gizmo->startFrame = static_cast<float>(text.Number(text.cursor));
  gizmo->projectFps = static_cast<float>(text.Number(text.NextValue(text.cursor)));
  text.SkipLine();
  text.cursor = text.NextLine(text.Find(text.cursor, "EndPlugin"));
}

// Appends the bone at the tail, keeping scene order, and stops on the ShadowOptions or AddBone
// line without consuming it, so the caller can handle that line. Lines with unknown keywords are
// skipped.
void ReadBoneBlock(SceneText& text, Entity& entity) {
  Bone* bone = new Bone();
  if (entity.lastBone)
    entity.lastBone->next = bone;
  else
    entity.firstBone = bone;
  entity.lastBone = bone;
  ++entity.boneCount;
  // Leaves the block's opening line first; an AddBone line under the cursor would end the loop at
  // once.
  text.SkipLine();
  while (!text.AtEnd() && !text.LineStartsWith("ShadowOptions") && !text.LineStartsWith("AddBone")) {
    auto value = [&text](const char* keyword) { return text.Value(keyword); };
    auto triple = [&text](const char* at, float* out) {
      for (int i = 0; i < 3; ++i, at = text.NextValue(at)) out[i] = static_cast<float>(text.Number(at));
    };
    if (text.LineStartsWith("BoneActive")) {
      if (text.Integer(value("BoneActive")) == 1) bone->isActive = 1;
    } else if (text.LineStartsWith("BoneRestPosition")) {
      triple(value("BoneRestPosition"), bone->restPosition);
    } else if (text.LineStartsWith("BoneRestDirection")) {
      triple(value("BoneRestDirection"), bone->restDirection);
    } else if (text.LineStartsWith("BoneRestLenght")) {
      bone->restLength = static_cast<float>(text.Number(value("BoneRestLenght")));
    } else if (text.LineStartsWith("ScaleBoneStrength")) {
      if (text.Integer(value("ScaleBoneStrength")) == 1) bone->scaleStrength = 1;
    } else if (text.LineStartsWith("BoneStrength")) {
      bone->strength = static_cast<float>(text.Number(value("BoneStrength")));
    } else if (text.LineStartsWith("BoneLimitedRange")) {
      if (text.Integer(value("BoneLimitedRange")) == 1) bone->limitedRange = 1;
    } else if (text.LineStartsWith("BoneMinRange")) {
      bone->minRange = static_cast<float>(text.Number(value("BoneMinRange")));
    } else if (text.LineStartsWith("BoneMaxRange")) {
      bone->maxRange = static_cast<float>(text.Number(value("BoneMaxRange")));
    } else if (text.LineStartsWith("BoneMotion")) {
      ReadMotionBlock(text, bone->motion);
    } else if (text.LineStartsWith("ParentObject")) {
      // Stored as the raw number; it is not resolved to a bone or entity here.
      bone->parentValue = static_cast<int32_t>(text.Integer(value("ParentObject")));
    }
    text.SkipLine();
  }
}
