// Scene 2, "1_ZomBie": a swamp creature in a graveyard at night. Its face is a Morph Gizmo blend of
// three targets (jaw, eyes, cheeks); its right arm is an IK chain whose hand reaches for a glowing orb
// that drifts about, elbow and shoulder held within heading and pitch limits; its body carries two
// bones. A spot light above it widens its cone and softens its edge through envelopes.

#include <cmath>

#include "show/mesh/shapes.h"
#include "show/scenes/paint.h"
#include "show/scenes/scene_kit.h"
#include "show/scenes/show_scenes.h"

namespace show {
namespace {

constexpr int LAST_FRAME = 340;  // 13.6 s at 25 frames per second for the 13 s segment

enum HeadSurface { HEAD_SKIN, HEAD_EYE, HEAD_MOUTH };

// A round head facing -z with glowing eye sockets and a dark mouth, so the face's blend reads from afar.
Mesh Head() {
  Mesh head = MakeSphere(0.32f, 24, 16);
  for (MeshPolygon& polygon : head.polygons) {
    Vec3 centre;
    for (uint16_t corner : polygon.corners) centre = centre + head.points[corner];
    centre = centre * (1.0f / polygon.corners.size());
    if (centre.z > -0.2f) continue;
    for (float side : {-0.12f, 0.12f}) {
      const Vec3 d = centre - Vec3{side, 0.08f, -0.28f};
      if (Dot(d, d) < 0.07f * 0.07f) polygon.surface = HEAD_EYE;
    }
    if (std::fabs(centre.x) < 0.13f && centre.y < -0.06f && centre.y > -0.18f) polygon.surface = HEAD_MOUTH;
  }
  return head;
}

// The three shapes the face blends toward; each moves the head's points and keeps their order.
enum FaceTarget { FACE_JAW, FACE_EYES, FACE_CHEEKS };

Mesh FaceTarget(FaceTarget target) {
  Mesh head = Head();
  for (Vec3& p : head.points) {
    const bool front = p.z < -0.12f;
    switch (target) {
      case FACE_JAW:
        if (front && p.y < -0.05f) p.y -= 0.18f * (-p.y / 0.32f + 0.3f);
        break;
      case FACE_EYES: {
        for (float side : {-0.12f, 0.12f}) {
          const Vec3 eye = {side, 0.08f, -0.28f};
          const Vec3 d = p - eye;
          const float fall = std::exp(-Dot(d, d) * 120);
          p = p + Normalised(p) * (0.12f * fall);
        }
        break;
      }
      case FACE_CHEEKS:
        p.x *= 1.0f + 0.35f * std::exp(-p.y * p.y * 30);
        p.z *= 1.0f - 0.15f * std::exp(-p.y * p.y * 30);
        break;
    }
  }
  return head;
}

// Spreading at the foot, which stands open in the swamp: the creature rises out of the mud.
Mesh Torso() {
  return MakeLathe({{0.55f, -0.5f},
                    {0.42f, 0.3f},
                    {0.33f, 0.95f},
                    {0.36f, 1.2f},
                    {0.42f, 1.55f},
                    {0.34f, 1.8f},
                    {0.14f, 1.9f},
                    {0.12f, 2.0f},
                    {0, 2.02f}},
                   16);
}

// An arm segment from its joint at the origin out along +z, the axis the IK solver turns and tilts.
Mesh ArmSegment(float length, float radius) {
  Mesh segment = MakeLathe({{0, 0}, {radius, 0.03f}, {radius * 0.8f, length - 0.03f}, {0, length}}, 8);
  segment.RotateX(PI / 2);  // +y becomes +z
  return segment;
}

Mesh Graveyard() {
  // Cells small enough for the spot's pool to fall off smoothly across their corners.
  Mesh yard = MakeGrid(64, 64, 40, 40, [](float x, float z) {
    return 0.4f * Fractal(x * 0.15f + 50, z * 0.15f + 50, 64, 3, 5) - 0.2f;
  });
  yard.SetSurface(0);
  for (int i = 0; i < 26; ++i) {
    const float x = (Hash(i, 1, 9) - 0.5f) * 26, z = 2 + Hash(i, 2, 9) * 18;
    if (std::fabs(x) < 2.5f && z < 5) continue;
    Mesh stone = MakeBox({-0.35f, -0.2f, -0.08f}, {0.35f, 0.9f, 0.08f});
    stone.RotateY((Hash(i, 3, 9) - 0.5f) * 0.6f);
    stone.RotateZ((Hash(i, 4, 9) - 0.5f) * 0.25f);
    stone.Translate({x, 0, z});
    stone.SetSurface(1);
    yard.Append(stone);
  }
  for (int i = 0; i < 9; ++i) {
    std::vector<Vec3> trunk;
    const float x = (Hash(i, 5, 9) - 0.5f) * 30, z = 6 + Hash(i, 6, 9) * 14;
    for (int k = 0; k <= 8; ++k) trunk.push_back({x + 0.3f * std::sin(k * 0.9f + i), k * 0.6f, z});
    Mesh tree = MakeTube(
        trunk, 7, [](int ring, float) { return 0.28f - ring * 0.03f; }, false);
    tree.SetSurface(2);
    yard.Append(tree);
  }
  return yard;
}

// Cut on the bars: close on the upper body, drifting across it while the spot opens, so the face and
// the reaching arm fill the frame; wider, the creature in the graveyard, rising from the swamp; its face, up
// close.
const GlideShot SHOTS[] = {
    {0, 199, {-0.9f, 2.2f, -3.2f}, {0.4f, 2.0f, -2.8f}, {0.45f, 1.95f, -0.4f}},
    {200, 249, {-1.8f, 1.4f, -3.6f}, {-1.1f, 1.5f, -3.9f}, {0.2f, 1.4f, 0}},
    {250, LAST_FRAME, {0.5f, 2.3f, -1.7f}, {0.2f, 2.25f, -1.4f}, {0.3f, 2.2f, 0}},
};

}  // namespace

void BuildZombieScene(ShowFiles& files) {
  LwoSurface ground = SmoothSurface("Swamp", 90, 130, 70);
  LwoTexture mud;
  mud.type = "Fractal Noise";
  mud.size = {0.2f, 0.2f, 0.2f};
  ground.textures.push_back(mud);
  const LwoSurface stone = FlatSurface("Gravestone", 120, 120, 130);
  const LwoSurface bark = FlatSurface("DeadWood", 70, 55, 45);
  LwoSurface skin = SmoothSurface("ZombieSkin", 130, 160, 110);
  skin.specular = 0.1f;
  skin.glossiness = 32;
  const LwoSurface rags = SmoothSurface("ZombieRags", 90, 70, 100);
  LwoSurface eye = SmoothSurface("ZombieEye", 240, 220, 80);
  eye.luminosity = 0.7f;
  const LwoSurface mouth = SmoothSurface("ZombieMouth", 70, 12, 18);
  const std::vector<LwoSurface> headSurfaces = {skin, eye, mouth};
  LwoSurface glow = SmoothSurface("Orb", 200, 255, 160);
  glow.luminosity = 0.8f;

  LwsScene scene;
  scene.lastFrame = LAST_FRAME;
  scene.backdropRed = 44, scene.backdropGreen = 52, scene.backdropBlue = 96;  // a moonlit night sky
  LwsObject yard;
  yard.file = AddObject(files, "zombie/graveyard", Graveyard(), {ground, stone, bark});
  scene.Add(yard);

  LwsObject torso;
  torso.file = AddObject(files, "zombie/torso", Torso(), {rags});
  torso.motion =
      Motion({{0, {0, 0, 0, 0, 0, 0}}, {170, {0, 0, 0, -6, 4, 3}}, {LAST_FRAME, {0, 0, 0, 5, 2, -3}}});
  torso.ikAnchor = true;
  torso.boneFalloff = 4;
  torso.bones.push_back({"Spine",
                         {0, 0.9f, 0},
                         {0, -90, 0},
                         0.9,
                         1.0,
                         0.1,
                         1.2,
                         Motion({{0, {0, 0.9, 0, 0, -90, 0}}, {LAST_FRAME, {0, 0.9, 0, 0, -80, 0}}})});
  torso.bones.push_back(
      {"Neck", {0, 1.8f, 0}, {0, -90, 0}, 0.25, 0.6, 0.05, 0.4, Still({0, 1.8, 0, 0, -90, 0})});
  const int torsoSlot = scene.Add(torso);

  const std::string headFile = AddObject(files, "zombie/head", Head(), headSurfaces);
  GizmoProject face;
  face.lastFrame = LAST_FRAME;
  face.targets = {AddObject(files, "zombie/head_jaw", FaceTarget(FACE_JAW), headSurfaces),
                  AddObject(files, "zombie/head_eyes", FaceTarget(FACE_EYES), headSurfaces),
                  AddObject(files, "zombie/head_cheeks", FaceTarget(FACE_CHEEKS), headSurfaces)};
  const double weights[][3] = {{0, 0, 0},     {1, 0, 0.2}, {0.1, 1, 0}, {0.8, 0.2, 1},
                               {0, 0.9, 0.4}, {1, 1, 0},   {0.3, 0, 1}, {0, 0, 0}};
  for (int k = 0; k < 8; ++k) {
    face.keys.push_back({k * LAST_FRAME / 7, 0, 0, 0, 0, {weights[k][0], weights[k][1], weights[k][2]}});
  }
  LwsObject head;
  head.file = headFile;
  head.motion = Motion({{0, {0, 2.28, 0, 0, 0, 0}},
                        {120, {0, 2.28, 0, 20, -10, 8}},
                        {220, {0, 2.28, 0, -25, 5, -6}},
                        {LAST_FRAME, {0, 2.28, 0, 0, 15, 0}}});
  head.parent = torsoSlot;
  head.gizmo = GizmoPlugin{AddGizmoProject(files, "zombie_face", face), 0, 25};
  scene.Add(head);

  LwsObject upperArm;
  upperArm.file = AddObject(files, "zombie/upper_arm", ArmSegment(0.62f, 0.09f), {rags});
  // The chain takes its heading and pitch from the solver alone; the limits keep the shoulder turned
  // toward the camera's side and let the orb drift out of its comfortable reach.
  upperArm.motion = Still({0.46, 1.68, 0});
  upperArm.parent = torsoSlot;
  upperArm.headingLimits = std::pair{135.0, 200.0};
  upperArm.pitchLimits = std::pair{-35.0, 25.0};
  const int upperSlot = scene.Add(upperArm);

  LwsObject forearm;
  forearm.file = AddObject(files, "zombie/forearm", ArmSegment(0.55f, 0.07f), {skin});
  forearm.motion = Still({0, 0, 0.62});
  forearm.parent = upperSlot;
  forearm.headingLimits = std::pair{-90.0, 15.0};
  forearm.pitchLimits = std::pair{-80.0, 20.0};
  const int forearmSlot = scene.Add(forearm);

  LwsObject hand;
  Mesh fingers = MakeBox({-0.07f, -0.03f, 0}, {0.07f, 0.03f, 0.18f});
  hand.file = AddObject(files, "zombie/hand", fingers, {skin});
  hand.motion = Still({0, 0, 0.55});
  hand.parent = forearmSlot;
  hand.fullTimeIk = true;
  const int handSlot = scene.Add(hand);

  LwsObject goal;
  goal.nullName = "ArmGoal";
  goal.motion = Motion({{0, {1.2, 2.4, -0.6}},
                        {60, {0.4, 1.9, -1.0}},
                        {130, {1.3, 1.3, -0.7}},
                        {200, {0.2, 2.6, -0.9}},
                        {270, {1.0, 1.7, -1.1}},
                        {LAST_FRAME, {1.2, 2.4, -0.6}}},
                       END_REPEAT);
  const int goalSlot = scene.Add(goal);
  scene.objects[handSlot - 1].goal = goalSlot;

  LwsObject orb;
  orb.file = AddObject(files, "zombie/orb", MakeSphere(0.09f, 10, 7), {glow});
  orb.parent = goalSlot;
  orb.motion = Still({0, 0, -0.1});
  scene.Add(orb);

  scene.ambientRed = 120, scene.ambientGreen = 140, scene.ambientBlue = 200;
  scene.ambientIntensity = OnTheBars(0.38, 0.62, 0, BAR, 10, LAST_FRAME);
  LwsLight moon;
  moon.name = "Moon";
  moon.red = 140, moon.green = 160, moon.blue = 255;
  moon.intensity = 0.9;
  moon.motion = Still({0, 10, 10, 200, 40, 0});
  scene.lights.push_back(moon);

  LwsLight spot;
  spot.name = "GraveSpot";
  spot.type = LIGHT_SPOT;
  spot.red = 255, spot.green = 205, spot.blue = 120;
  spot.intensity = 2.2;
  // Warm against the blue moonlight; the narrow cone first lights the face alone, then opens over the body.
  const auto [heading, pitch] = Aim({0.5f, 6, -4}, {0.1f, 2.1f, 0});
  spot.motion = Still({0.5, 6, -4, heading, pitch, 0});
  spot.coneAngle = Track({{0, 4}, {100, 30}, {220, 12}, {LAST_FRAME, 34}});
  spot.edgeAngle = Track({{0, 2}, {150, 12}, {LAST_FRAME, 6}});
  scene.lights.push_back(spot);

  LwsLight orbLight;
  orbLight.name = "OrbGlow";
  orbLight.type = LIGHT_POINT;
  orbLight.red = 190, orbLight.green = 255, orbLight.blue = 120;
  orbLight.intensity = OnTheBars(1.0, 0, 1.4, BAR, 6, LAST_FRAME);  // the orb throbs on the bars
  orbLight.range = 4.0;
  orbLight.parent = goalSlot;
  scene.lights.push_back(orbLight);

  scene.camera.motion = GlideShots(SHOTS);
  scene.camera.zoom = 2.2;
  AddScene(files, "d:/lumavo/1_ZomBie.lws", scene);
}

}  // namespace show
