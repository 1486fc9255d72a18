/*
 * Holds a table that pairs each feature name with a predicate over one scene's facts, and the
 * helpers those predicates are built from. Most predicates search the software dump: a helper
 * picks a list such as surfaces, stages, entities or tracks, and Any stops at the first item that
 * satisfies the test. Others look at the hardware dump, the scene text, the staged image files or
 * the archive. Absent members read as null, whose number is 0, text empty and flag false, so
 * lookups can be chained without testing every step.
 */
#include "tests/show/show_feature_checks.h"

#include <cmath>
#include <fstream>
#include <functional>

#include "archive/data_archive.h"

namespace {

using Predicate = std::function<bool(const JsonValue&)>;

// Only array items are walked. A null, an object or an empty array has none, so the answer is
// false and callers need not check that the list exists.
bool Any(const JsonValue& list, const Predicate& predicate) {
  for (const JsonValue& item : list.Items()) {
    if (predicate(item)) return true;
  }
  return false;
}

bool Contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

// The reader keeps numbers as double, so the value is cast to int before its bits can be tested. A
// surface without the member gives 0, that is, no flag set.
int RenderFlags(const JsonValue& surface) {
  return static_cast<int>(surface["renderFlags"].Number());
}
int Options(const JsonValue& surface) {
  return static_cast<int>(surface["options"].Number());
}

bool AnySurface(const ShowSceneFacts& scene, const Predicate& predicate) {
  return Any(scene.software["surfaces"], predicate);
}
bool AnyRenderFlag(const ShowSceneFacts& scene, int flag) {
  return AnySurface(scene, [flag](const JsonValue& s) { return (RenderFlags(s) & flag) != 0; });
}
bool AnyOption(const ShowSceneFacts& scene, int option) {
  return AnySurface(scene, [option](const JsonValue& s) { return (Options(s) & option) != 0; });
}
// Disabled stages are passed over before the predicate runs, so a check built on this one cannot
// be satisfied by a stage that is switched off. The nested lambdas capture by reference, which is
// fine because they run before this call returns.
bool AnyStage(const ShowSceneFacts& scene, const Predicate& predicate) {
  return AnySurface(scene, [&](const JsonValue& s) {
    return Any(s["stages"],
               [&](const JsonValue& stage) { return stage["enabled"].Bool() && predicate(stage); });
  });
}
// Both conditions must hold on the same enabled stage, so a projection found only on a stage
// numbered other than 0 does not count.
bool ColourStageProjection(const ShowSceneFacts& scene, int projection) {
  return AnyStage(scene, [projection](const JsonValue& stage) {
    return stage["stage"].Number() == 0 && stage["projection"].Number() == projection;
  });
}
bool AnyEntity(const ShowSceneFacts& scene, const Predicate& predicate) {
  return Any(scene.software["entities"], predicate);
}
bool AnyLight(const ShowSceneFacts& scene, const Predicate& predicate) {
  return AnyEntity(scene, [&](const JsonValue& e) { return e["kind"].String() == "light" && predicate(e); });
}
bool Animated(const JsonValue& value) {
  return value["animated"].Bool();
}

// Every track of the dump: motions and animated values, wherever they sit.
void Tracks(const JsonValue& value, std::vector<const JsonValue*>& out) {
  // The presence of endBehaviour is what marks an object as a track. The pointer refers into the
  // dump itself, so the list is usable only as long as that dump lives.
  if (value.type() == JsonValue::Type::OBJECT && !value["endBehaviour"].IsNull()) out.push_back(&value);
  for (const JsonValue& item : value.Items()) Tracks(item, out);
  if (value.type() == JsonValue::Type::OBJECT) {
    // Only these members are followed, so a track under another name is not found until its key is
    // added here. Absent ones yield null, which has no items and is no object, and the recursion
    // ends there. For a light's animated range the path is entities, the array item, then range.
    for (const char* key : {"motion", "envelope", "dissolve", "polygonSize", "intensity", "coneCos",
                            "edgeRamp", "range", "flareIntensity", "morphAmount", "fogStart", "fogEnd",
                            "ambientIntensity", "zoom", "entities", "bones"}) {
      Tracks(value[key], out);
    }
  }
}
bool AnyTrack(const ShowSceneFacts& scene, const std::function<bool(const JsonValue&)>& predicate) {
  std::vector<const JsonValue*> tracks;
  Tracks(scene.software, tracks);
  for (const JsonValue* track : tracks) {
    if (predicate(*track)) return true;
  }
  return false;
}
bool EndBehaviour(const ShowSceneFacts& scene, int end) {
  // Comparing with 0 is meaningful here because Tracks collects only objects that have
  // endBehaviour; an absent member, which would also read as 0, never gets this far.
  return AnyTrack(scene, [end](const JsonValue& t) { return t["endBehaviour"].Number() == end; });
}

// The first bytes of an image the scene's surfaces use, with the given extension.
bool StagedImage(const ShowSceneFacts& scene, const char* extension,
                 const std::function<bool(const std::string&)>& header) {
  return AnyStage(scene, [&](const JsonValue& stage) {
    std::string key = stage["image"].String();
    // The extension is compared with the last four characters, case included, so it must be passed
    // with its dot. The length test comes first because size() - 4 would wrap around for a shorter
    // key.
    if (key.size() < 4 || key.compare(key.size() - 4, 4, extension) != 0) return false;
    // Image keys may hold backslashes, which are not separators in a POSIX path; "a\b.jpg" becomes
    // "a/b.jpg" before it is joined to the staging directory.
    for (char& c : key) c = c == '\\' ? '/' : c;
    std::ifstream in(scene.staging / key, std::ios::binary);
    std::string bytes(16, '\0');
    in.read(bytes.data(), 16);
    // A file that cannot be opened or is shorter than 16 bytes counts as no match. The header
    // predicates may therefore index bytes 0 to 15 without checking the size.
    return in.gcount() == 16 && header(bytes);
  });
}

bool HasTrack(const ShowSceneFacts& scene) {
  DataArchive archive;
  if (!archive.Mount(scene.archive.c_str())) return false;
  // Swaps the last four characters of the scene key for the track's extension, so the key is
  // expected to end in a dot and three letters: "x.abc" becomes "x.moa".
  std::string track = scene.key.substr(0, scene.key.size() - 4) + ".moa";
  return archive.FileSize(track.c_str()) > 32;
}

// Looks for two neighbouring motion keys exactly one frame apart on entity 0, the entity that the
// camera checks below read too. Keys at frames 0, 99 and 100 pass through 100 - 99 = 1; keys at 0,
// 50 and 100 do not. With fewer than two keys the loop never runs.
bool HardCut(const ShowSceneFacts& scene) {
  const JsonValue& keys = scene.software["entities"][size_t{0}]["motion"]["keys"];
  for (size_t k = 1; k < keys.Size(); ++k) {
    if (keys[k]["frame"].Number() - keys[k - 1]["frame"].Number() == 1) return true;
  }
  return false;
}

// The names are compared as exact strings with the rows of show/FEATURES.md, and the tests want
// every entry here to have a row there. Each check but "stop end behaviour" must also fail in at
// least one scene. `present` is a plain function pointer, so these outer lambdas cannot capture;
// the inner ones go to std::function and can.
const std::vector<FeatureCheck> CHECKS = {
    {"solid surface",
     [](const ShowSceneFacts& s) {
       // Equality, not a bit test: bit 0x1 must be the only one set. A surface with 0x3 also has
       // the colour texture bit and does not count.
       return AnySurface(
           s, [](const JsonValue& f) { return RenderFlags(f) == 1 && f["name"].String() != "Default"; });
     }},
    {"colour texture", [](const ShowSceneFacts& s) { return AnyRenderFlag(s, 0x2); }},
    {"flat shading", [](const ShowSceneFacts& s) { return AnyRenderFlag(s, 0x4); }},
    {"Gouraud shading", [](const ShowSceneFacts& s) { return AnyRenderFlag(s, 0x8); }},
    {"perspective-correct texture", [](const ShowSceneFacts& s) { return AnyRenderFlag(s, 0x40); }},
    {"additive surface", [](const ShowSceneFacts& s) { return AnyRenderFlag(s, 0x80); }},
    {"environment map", [](const ShowSceneFacts& s) { return AnyRenderFlag(s, 0x400); }},
    {"default environment map",
     [](const ShowSceneFacts& s) {
       return AnyStage(
           s, [](const JsonValue& st) { return Contains(st["image"].String(), "defaultevmap.jpg"); });
     }},
    {"bump offset map", [](const ShowSceneFacts& s) { return AnyRenderFlag(s, 0x10); }},
    {"transparency map", [](const ShowSceneFacts& s) { return AnyRenderFlag(s, 0x1000); }},
    {"transparency map merged into the colour map",
     [](const ShowSceneFacts& s) {
       // The one check that reads the hardware dump; the other surface checks use the software
       // one.
       return Any(s.hardware["surfaces"], [](const JsonValue& f) { return (Options(f) & 0x10) != 0; });
     }},
    {"specular highlight", [](const ShowSceneFacts& s) { return AnyOption(s, 0x1); }},
    {"[ZBUFFER]",
     [](const ShowSceneFacts& s) { return AnyOption(s, 0x2) && s.software["wantsZBuffer"].Bool(); }},
    {"[WM] big texture", [](const ShowSceneFacts& s) { return AnyOption(s, 0x4); }},
    {"[FOREMOST]", [](const ShowSceneFacts& s) { return AnyOption(s, 0x8); }},
    {"procedural Fractal Noise",
     [](const ShowSceneFacts& s) {
       return AnyOption(s, 0x20) && AnyStage(s, [](const JsonValue& st) {
                return Contains(st["image"].String(), "fractalnoise.jpg");
              });
     }},
    {"procedural Crumple",
     [](const ShowSceneFacts& s) {
       return AnyStage(s, [](const JsonValue& st) { return Contains(st["image"].String(), "crumple.jpg"); });
     }},
    {"[ADDEVMAP]", [](const ShowSceneFacts& s) { return AnyOption(s, 0x200); }},
    {"[NOLIGHT]",
     [](const ShowSceneFacts& s) {
       // 0xC joins the flat (0x4) and Gouraud (0x8) bits, and both must be clear on the very
       // surface that carries the tag. Flags 0x42 pass, since 0x42 & 0xC is 0; 0x4A leaves 0x8 and
       // fails.
       return AnySurface(s, [](const JsonValue& f) {
         return Contains(f["name"].String(), "[NOLIGHT]") && (RenderFlags(f) & 0xC) == 0;
       });
     }},
    {"LGT_ light mask",
     [](const ShowSceneFacts& s) {
       // The name is looked up among the surfaces, while the light count belongs to the scene as a
       // whole; a scene with a single light fails.
       return AnySurface(s, [](const JsonValue& f) { return Contains(f["name"].String(), "LGT_"); }) &&
              s.software["lightCount"].Number() >= 2;
     }},
    {"surface transparency",
     [](const ShowSceneFacts& s) {
       return AnySurface(s, [](const JsonValue& f) { return f["transparency"].Number() > 0; });
     }},
    {"luminosity",
     [](const ShowSceneFacts& s) {
       return AnySurface(s, [](const JsonValue& f) { return f["luminosity"].Number() > 0; });
     }},
    {"negative image",
     [](const ShowSceneFacts& s) {
       return AnyStage(s, [](const JsonValue& st) { return st["negativeImage"].Bool(); });
     }},
    {"pixel blend",
     [](const ShowSceneFacts& s) {
       return AnyStage(s, [](const JsonValue& st) { return st["pixelBlend"].Bool(); });
     }},
    {"planar map", [](const ShowSceneFacts& s) { return ColourStageProjection(s, 0); }},
    {"cubic map", [](const ShowSceneFacts& s) { return ColourStageProjection(s, 1); }},
    {"cylindrical map", [](const ShowSceneFacts& s) { return ColourStageProjection(s, 2); }},
    {"spherical map", [](const ShowSceneFacts& s) { return ColourStageProjection(s, 3); }},
    {"repeat wrap",
     [](const ShowSceneFacts& s) {
       // Both directions must have the value on the same stage; one alone is not enough.
       return AnyStage(
           s, [](const JsonValue& st) { return st["wrapU"].Number() == 2 && st["wrapV"].Number() == 2; });
     }},
    {"texture velocity",
     [](const ShowSceneFacts& s) {
       return AnyStage(s, [](const JsonValue& st) {
         // The velocity is an array, and one component other than zero is enough, negative ones
         // included.
         return Any(st["textureVelocity"], [](const JsonValue& v) { return v.Number() != 0; });
       });
     }},
    {"distant light",
     [](const ShowSceneFacts& s) {
       return AnyLight(s, [](const JsonValue& l) { return l["lightType"].Number() == 0; });
     }},
    {"point light",
     [](const ShowSceneFacts& s) {
       return AnyLight(s, [](const JsonValue& l) { return l["lightType"].Number() == 1; });
     }},
    {"spot light",
     [](const ShowSceneFacts& s) {
       return AnyLight(s, [](const JsonValue& l) { return l["lightType"].Number() == 2; });
     }},
    {"spot cone and edge envelopes",
     [](const ShowSceneFacts& s) {
       // Both envelopes must be animated on the same light, so two lights with one each do not
       // pass.
       return AnyLight(s,
                       [](const JsonValue& l) { return Animated(l["coneCos"]) && Animated(l["edgeRamp"]); });
     }},
    {"light range",
     [](const ShowSceneFacts& s) {
       return AnyLight(s, [](const JsonValue& l) { return l["hasRange"].Bool(); });
     }},
    {"light range envelope",
     [](const ShowSceneFacts& s) {
       return AnyLight(s, [](const JsonValue& l) { return Animated(l["range"]); });
     }},
    {"light intensity envelope",
     [](const ShowSceneFacts& s) {
       return AnyLight(s, [](const JsonValue& l) { return Animated(l["intensity"]); });
     }},
    {"lens flare",
     [](const ShowSceneFacts& s) {
       return AnyLight(s, [](const JsonValue& l) { return l["lensFlare"].Bool(); });
     }},
    {"flare image",
     [](const ShowSceneFacts& s) {
       return AnyLight(s, [](const JsonValue& l) {
         // ".jpg" may stand anywhere in the text, not just at its end.
         return l["lensFlare"].Bool() && Contains(l["flareSurface"].String(), ".jpg");
       });
     }},
    {"flare intensity envelope",
     [](const ShowSceneFacts& s) {
       return AnyLight(s, [](const JsonValue& l) { return Animated(l["flareIntensity"]); });
     }},
    {"ambient intensity envelope",
     [](const ShowSceneFacts& s) { return Animated(s.software["ambientIntensity"]); }},
    {"backdrop image", [](const ShowSceneFacts& s) { return s.software["hasBackdropImage"].Bool(); }},
    {"custom size",
     [](const ShowSceneFacts& s) {
       // One dimension below 640 x 480 is enough: 640 x 360 passes because 360 < 480, while a
       // larger picture such as 800 x 600 does not.
       return s.software["sceneWidth"].Number() < 640 || s.software["sceneHeight"].Number() < 480;
     }},
    {"fog",
     [](const ShowSceneFacts& s) {
       return s.software["wantsFog"].Bool() && s.software["fogType"].Number() > 0;
     }},
    {"animated fog distances",
     [](const ShowSceneFacts& s) {
       return Animated(s.software["fogStart"]) && Animated(s.software["fogEnd"]);
     }},
    {"unaffected by fog",
     [](const ShowSceneFacts& s) {
       return AnyEntity(s, [](const JsonValue& e) { return e["unaffectedByFog"].Bool(); });
     }},
    {"point sprites",
     [](const ShowSceneFacts& s) {
       return AnyEntity(s, [](const JsonValue& e) {
         // Points alone do not count: the entity needs more than 8 and a polygon size that is
         // animated or differs from 1. Nine points with a constant size of 1 fail.
         return e["pointCount"].Number() > 8 &&
                (Animated(e["polygonSize"]) || e["polygonSize"]["value"].Number() != 1);
       });
     }},
    {"polygon size envelope",
     [](const ShowSceneFacts& s) {
       return AnyEntity(s, [](const JsonValue& e) { return Animated(e["polygonSize"]); });
     }},
    {"spark emitter",
     [](const ShowSceneFacts& s) {
       return AnyEntity(s, [](const JsonValue& e) { return e["kind"].String() == "sparks"; });
     }},
    {"dissolve with frame offset",
     [](const ShowSceneFacts& s) {
       return AnyEntity(
           s, [](const JsonValue& e) { return e["dissolve"]["envelope"]["frameOffset"].Number() > 0; });
     }},
    {"dissolve to black",
     [](const ShowSceneFacts& s) {
       return AnyEntity(s, [](const JsonValue& e) {
         const JsonValue& keys = e["dissolve"]["envelope"]["keys"];
         // Looks at the last key only, so a dissolve that reaches 1 and comes back does not count.
         // The size test runs first and keeps Size() - 1 from wrapping around on an empty list.
         // Final values of 0 and then 1 pass.
         return keys.Size() > 1 && keys[keys.Size() - 1]["values"][size_t{0}].Number() >= 1;
       });
     }},
    {"parented objects",
     [](const ShowSceneFacts& s) {
       return AnyEntity(s, [](const JsonValue& e) {
         // Slot 0 counts as no parent, the same as an absent member. The kind test keeps parented
         // lights and other entities from satisfying this check.
         return e["kind"].String() == "object" && e["parentSlot"].Number() > 0;
       });
     }},
    {"pivot point",
     [](const ShowSceneFacts& s) {
       return AnyEntity(s, [](const JsonValue& e) {
         return Any(e["pivot"], [](const JsonValue& v) { return v.Number() != 0; });
       });
     }},
    {"camera target",
     [](const ShowSceneFacts& s) { return s.software["entities"][size_t{0}]["targetSlot"].Number() > 0; }},
    {"camera parent",
     [](const ShowSceneFacts& s) { return s.software["entities"][size_t{0}]["parentSlot"].Number() > 0; }},
    {"zoom envelope", [](const ShowSceneFacts& s) { return Animated(s.software["zoom"]); }},
    {"IK chain",
     [](const ShowSceneFacts& s) {
       // Two places must agree: the scene lists at least one chain, and some entity has a goal.
       return s.software["ikChains"].Size() > 0 &&
              AnyEntity(s, [](const JsonValue& e) { return e["goalSlot"].Number() > 0; });
     }},
    // The dump does not carry the limits; the scene text does.
    {"IK heading and pitch limits",
     [](const ShowSceneFacts& s) {
       // The leading line break ties each word to the start of a line and the trailing space ends
       // it, so longer names do not match. The text must keep its CRLF line ends for this to work.
       return Contains(s.text, "\r\nHLimits ") && Contains(s.text, "\r\nPLimits ");
     }},
    {"bones",
     [](const ShowSceneFacts& s) {
       return AnyEntity(s, [](const JsonValue& e) { return e["bones"].Size() > 0; });
     }},
    {"Morph Gizmo",
     [](const ShowSceneFacts& s) {
       return AnyEntity(s, [](const JsonValue& e) { return e["gizmo"]["targetCount"].Number() >= 3; });
     }},
    {"morph target",
     [](const ShowSceneFacts& s) {
       // Both are required on one entity: a target slot with the morph switched off does not
       // count.
       return AnyEntity(
           s, [](const JsonValue& e) { return e["morphOn"].Bool() && e["morphTargetSlot"].Number() > 0; });
     }},
    {"worm wave",
     [](const ShowSceneFacts& s) {
       return AnyEntity(s, [](const JsonValue& e) { return e["worm"].Bool(); });
     }},
    {"hard cut", HardCut},
    {"repeat end behaviour", [](const ShowSceneFacts& s) { return EndBehaviour(s, 2); }},
    {"stop end behaviour", [](const ShowSceneFacts& s) { return EndBehaviour(s, 1); }},
    {"reset end behaviour", [](const ShowSceneFacts& s) { return EndBehaviour(s, 0); }},
    {"linear keys",
     [](const ShowSceneFacts& s) {
       // The flag sits on the single key, so one linear key in any track that Tracks collects is
       // enough.
       return AnyTrack(s, [](const JsonValue& t) {
         return Any(t["keys"], [](const JsonValue& k) { return k["linear"].Number() != 0; });
       });
     }},
    {"draw-order track", HasTrack},
    {"JPEG image",
     [](const ShowSceneFacts& s) {
       // The bytes are compared with char literals because char may be signed: b[0] would then be
       // -1 and never equal the int 0xFF.
       return StagedImage(s, ".jpg", [](const std::string& b) { return b[0] == '\xFF' && b[1] == '\xD8'; });
     }},
    {"BMP image",
     [](const ShowSceneFacts& s) {
       return StagedImage(s, ".bmp", [](const std::string& b) { return b.compare(0, 2, "BM") == 0; });
     }},
    {"TGA image, uncompressed",
     [](const ShowSceneFacts& s) {
       // Byte 2 of a TGA header is the image type: 2 is uncompressed true colour and 10, tested
       // next, its run-length form.
       return StagedImage(s, ".tga", [](const std::string& b) { return b[2] == 2; });
     }},
    {"TGA image, run-length",
     [](const ShowSceneFacts& s) {
       return StagedImage(s, ".tga", [](const std::string& b) { return b[2] == 10; });
     }},
    {"ILBM image",
     [](const ShowSceneFacts& s) {
       return StagedImage(s, ".iff", [](const std::string& b) {
         // An IFF file starts with "FORM" and a four-byte length, so the form type begins at byte
         // 8; bytes 4 to 7 vary with the file and are not compared.
         return b.compare(0, 4, "FORM") == 0 && b.compare(8, 4, "ILBM") == 0;
       });
     }},
};

}  // namespace

// The table is built during static initialisation, so call this from running tests and not from
// another file's static initialiser, which may run earlier. The reference, and the FeatureCheck
// addresses taken from it, stay valid while the program runs because the vector is const.
const std::vector<FeatureCheck>& FeatureChecks() {
  return CHECKS;
}
