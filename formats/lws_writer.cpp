/*
 * Turns a scene description into LightWave scene text in one pass. WriteLws writes the frame
 * settings, then hands objects, lights and the camera to their own functions, and finishes with
 * backdrop, fog and view settings. All of them append to the same LwsText, so the order of calls
 * is the order of the file. Optional settings are skipped when unset, and parents, goals and
 * targets are slot numbers that depend on the order of the objects.
 */
#include "formats/lws_writer.h"

namespace formats {
namespace {

void WriteBone(LwsText& out, const LwsBone& bone) {
  out.Line("AddBone");
  out.Key("BoneName", bone.name);
  out.Key("ShowBone", 1, -1);
  out.Key("BoneActive", 1);
  out.Key("BoneRestPosition", bone.restPosition.x, bone.restPosition.y, bone.restPosition.z);
  out.Key("BoneRestDirection", bone.restDirection.x, bone.restDirection.y, bone.restDirection.z);
  out.Key("BoneRestLenght", bone.restLength);  // LightWave's own spelling of the key
  out.Key("ScaleBoneStrength", 1);
  out.Key("BoneStrength", bone.strength);
  out.Key("BoneLimitedRange", 1);
  out.Key("BoneMinRange", bone.minRange);
  out.Key("BoneMaxRange", bone.maxRange);
  // Comes last, after the rest pose and strength settings of the bone that AddBone opened.
  out.Block("BoneMotion (unnamed)", bone.motion);
}

void WriteObject(LwsText& out, const LwsObject& object) {
  // The file name alone decides the kind: with one set, nullName is ignored.
  if (object.file.empty()) {
    out.Key("AddNullObject", object.nullName);
  } else {
    out.Key("LoadObject", object.file);
  }
  out.Key("ShowObject", 6, 7);
  out.Block("ObjectMotion (unnamed)", object.motion);
  // Slots start at 1, so 0 means no parent and the line is left out. The goal, and the camera's
  // target, work the same way.
  if (object.parent) out.Key("ParentObject", object.parent);
  if (object.pivot) out.Key("PivotPoint", object.pivot->x, object.pivot->y, object.pivot->z);
  if (object.goal) out.Key("GoalObject", object.goal);
  if (object.ikAnchor) out.Key("IKAnchor", 1);
  if (object.headingLimits) out.Key("HLimits", object.headingLimits->first, object.headingLimits->second);
  if (object.pitchLimits) out.Key("PLimits", object.pitchLimits->first, object.pitchLimits->second);
  if (object.fullTimeIk) out.Key("FullTimeIK", 1);
  // An unset optional writes nothing; a set one gives a plain line or an envelope block, depending
  // on whether it is animated.
  if (object.polygonSize) out.Value("PolygonSize", *object.polygonSize);
  if (object.dissolve) out.Value("ObjDissolve", *object.dissolve);
  if (object.metamorph) {
    out.Value("Metamorph", *object.metamorph);
    // Written only along with Metamorph, so a morphTarget set without metamorph has no effect.
    out.Key("MorphTarget", object.morphTarget);
    out.Key("MTSEMorphing", 0);
  }
  if (object.gizmo) {
    out.Line("Plugin DisplacementHandler 1 Morph_Gizmo_Render");
    out.Line(" " + object.gizmo->projectPath);  // the plug-in's data lines start one character in
    // This data line has no keyword, so it is put together by hand: start 0 at 25 frames per
    // second gives "0 25".
    out.Line(FormatNumber(object.gizmo->startFrame) + " " + FormatNumber(object.gizmo->framesPerSecond));
    out.Line("EndPlugin");
  }
  if (object.unaffectedByFog) out.Key("UnaffectedByFog", 1);
  if (!object.bones.empty()) {
    // Applies to the object's bones as a group, so it is written once, before the first of them.
    out.Key("BoneFalloffType", object.boneFalloff);
    for (const LwsBone& bone : object.bones) WriteBone(out, bone);
  }
  out.Key("ShadowOptions", 7);
  out.Line("");
}

void WriteLight(LwsText& out, const LwsLight& light) {
  out.Line("AddLight");
  out.Key("LightName", light.name);
  out.Key("ShowLight", 0, 7);
  out.Block("LightMotion (unnamed)", light.motion);
  if (light.parent) out.Key("ParentObject", light.parent);
  // The uint8_t channels promote to int and so print as numbers such as 255, not as characters.
  out.Key("LightColor", light.red, light.green, light.blue);
  out.Value("LgtIntensity", light.intensity);
  out.Key("LightType", static_cast<int>(light.type));
  if (light.range) out.Value("LightRange", *light.range);
  // For the other light types the cone and edge angles are dropped, even if they were set.
  if (light.type == LIGHT_SPOT) {
    out.Value("ConeAngle", light.coneAngle);
    out.Value("EdgeAngle", light.edgeAngle);
  }
  // flareIntensity counts only when lensFlare is set.
  if (light.lensFlare) {
    out.Key("LensFlare", 1);
    out.Value("FlareIntensity", light.flareIntensity);
    out.Key("FlareNominalDistance", 1);
  }
  out.Key("ShadowType", 1);
  out.Line("");
}

void WriteCamera(LwsText& out, const LwsCamera& camera) {
  out.Key("ShowCamera", 1, 2);
  out.Block("CameraMotion (unnamed)", camera.motion);
  if (camera.parent) out.Key("ParentObject", camera.parent);
  if (camera.target) out.Key("TargetObject", camera.target);
  // Always written, as a single line for a fixed zoom or as an envelope block for an animated one.
  out.Value("ZoomFactor", camera.zoom);
  out.Key("RenderMode", 2);
  out.Key("RayTraceEffects", 0);
  out.Key("Resolution", 1);
  if (camera.customSize) out.Key("CustomSize", camera.customSize->first, camera.customSize->second);
  out.Key("PixelAspectRatio", 0);
  out.Key("SegmentMemory", 2200000);
  out.Key("Antialiasing", 0);
  out.Key("AdaptiveSampling", 1);
  out.Key("FilmSize", 2);
  out.Key("FieldRendering", 0);
  out.Key("MotionBlur", 0);
  out.Key("DepthOfField", 0);
  out.Line("");
}

}  // namespace

// The size after the push is the 1-based slot: the first object gets 1, the second 2. Use the
// result as a parent, goal or target; inserting or removing objects earlier in the vector would
// shift the slots already handed out.
int LwsScene::Add(LwsObject object) {
  objects.push_back(std::move(object));
  return static_cast<int>(objects.size());
}

std::string WriteLws(const LwsScene& scene) {
  LwsText out = LwsText::Scene();
  out.Key("FirstFrame", scene.firstFrame);
  out.Key("LastFrame", scene.lastFrame);
  out.Key("FrameStep", scene.frameStep);
  out.Key("FramesPerSecond", scene.framesPerSecond);
  out.Line("");
  // Must keep the vector's order, because a slot is an object's position in the file. With three
  // objects, the first light takes slot 4.
  for (const LwsObject& object : scene.objects) WriteObject(out, object);
  out.Key("AmbientColor", scene.ambientRed, scene.ambientGreen, scene.ambientBlue);
  out.Value("AmbIntensity", scene.ambientIntensity);
  out.Line("");
  for (const LwsLight& light : scene.lights) WriteLight(out, light);
  WriteCamera(out, scene.camera);
  out.Key("SolidBackdrop", 1);
  out.Key("BackdropColor", scene.backdropRed, scene.backdropGreen, scene.backdropBlue);
  if (!scene.backdropImage.empty()) out.Key("BGImage", scene.backdropImage);
  if (scene.fog) {
    out.Key("FogType", scene.fog->type);
    out.Key("FogColor", scene.fog->red, scene.fog->green, scene.fog->blue);
    out.Value("FogMinDist", scene.fog->minDistance);
    out.Value("FogMaxDist", scene.fog->maxDistance);
  } else {
    // Without fog the type is still written, as 0, and the colour and distances are left out.
    out.Key("FogType", 0);
  }
  out.Key("DitherIntensity", 1);
  out.Key("AnimatedDither", 0);
  out.Line("");
  out.Key("ViewMode", 5);
  out.Key("GridSize", 1);
  out.Key("ShowMotionPath", 1);
  return out.Take();
}

}  // namespace formats
