#pragma once
// Writes LightWave 5 scene files: the header, frame range, objects and nulls with their motions,
// plug-ins (Morph Gizmo), bones, IK and morph settings, the ambient light, the lights, the camera and
// the effects (backdrop, fog), in LightWave's order and layout, with CR LF line ends.
//
// Slots: objects and nulls take slots 1, 2, ... in the order they were added; lights follow them.
// ParentObject, GoalObject, TargetObject and MorphTarget values are such slot numbers.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "formats/envelope.h"
#include "formats/lws_text.h"
#include "formats/vec3.h"

namespace formats {

struct LwsBone {
  std::string name;
  Vec3 restPosition;
  Vec3 restDirection;  // heading, pitch, bank in degrees
  double restLength = 1;
  double strength = 1;
  double minRange = 0, maxRange = 1;
  Envelope motion = Still({});
};

struct GizmoPlugin {
  std::string projectPath;
  double startFrame = 0;
  double framesPerSecond = 25;
};

struct LwsObject {
  std::string file;      // the object's name as the loader looks it up; empty for a null
  std::string nullName;  // a null's name
  Envelope motion = Still({});
  int parent = 0;
  std::optional<Vec3> pivot;
  int goal = 0;
  bool ikAnchor = false;
  bool fullTimeIk = false;
  std::optional<std::pair<double, double>> headingLimits, pitchLimits;  // degrees, minimum and maximum
  bool unaffectedByFog = false;
  std::optional<Animated> polygonSize;
  std::optional<Animated> dissolve;
  std::optional<Animated> metamorph;
  int morphTarget = 0;
  std::optional<GizmoPlugin> gizmo;
  int boneFalloff = 0;
  std::vector<LwsBone> bones;
};

enum LightType { LIGHT_DISTANT = 0, LIGHT_POINT = 1, LIGHT_SPOT = 2 };

struct LwsLight {
  std::string name = "Light";
  Envelope motion = Still({});
  int parent = 0;
  uint8_t red = 255, green = 255, blue = 255;
  Animated intensity = 1.0;
  LightType type = LIGHT_DISTANT;
  std::optional<Animated> range;
  Animated coneAngle = 30.0, edgeAngle = 5.0;  // degrees, spot lights only
  bool lensFlare = false;
  Animated flareIntensity = 0.5;
};

struct LwsCamera {
  Envelope motion = Still({});
  int target = 0;
  int parent = 0;
  Animated zoom = 3.2;
  std::optional<std::pair<int, int>> customSize;
};

struct LwsFog {
  int type = 1;
  uint8_t red = 0, green = 0, blue = 0;
  Animated minDistance = 0.0, maxDistance = 10.0;
};

struct LwsScene {
  int firstFrame = 0, lastFrame = 60, framesPerSecond = 25;
  double frameStep = 1;
  std::vector<LwsObject> objects;
  uint8_t ambientRed = 255, ambientGreen = 255, ambientBlue = 255;
  Animated ambientIntensity = 0.25;
  std::vector<LwsLight> lights;
  LwsCamera camera;
  std::string backdropImage;
  uint8_t backdropRed = 0, backdropGreen = 0, backdropBlue = 0;
  std::optional<LwsFog> fog;

  // The slot of the object or null just added.
  int Add(LwsObject object);
};

std::string WriteLws(const LwsScene& scene);

}  // namespace formats
