// Scene 9, "7_thetrap!": in a cave, a giant worm thrashes out of a glowing pit (the worm wave deforms
// it) while a carnivorous trap at the pit's edge snaps its jaws on every bar (a single morph target
// driven by a repeating envelope). A spot light with a limited range picks them out; the camera moves
// through five shots, cutting hard on the music's two-bar phrases (keys one frame apart). Two lights
// that ride with the camera give the worm alone a wet gleam in the highlight pass.

#include <cmath>
#include <vector>

#include "show/mesh/shapes.h"
#include "show/scenes/paint.h"
#include "show/scenes/scene_kit.h"
#include "show/scenes/show_scenes.h"

namespace show {
namespace {

constexpr int LAST_FRAME = 500;  // 20 s for the 19 s segment
// The segment ends at frame 475 and its last frame stands while the last group loads: the cave's lights
// go down from DIM_FROM and are out by then, so what stands is a designed black.
constexpr int DIM_FROM = 440, DARK = 472;

// How much of every light is left at a frame.
double LightLeft(int frame) {
  return frame <= DIM_FROM ? 1.0 : std::fmax(0.0, static_cast<double>(DARK - frame) / (DARK - DIM_FROM));
}

Mesh Worm() {
  constexpr int RINGS = 48, HEAD_RINGS = 4;
  constexpr float RING_GAP = 0.19f;
  // Thick in the middle, blunt at both ends: the sine stays above 0.15, so the root is real.
  const auto body = [](int ring) {
    const float t = static_cast<float>(ring) / RINGS;
    return 1.05f * std::sqrt(std::sin(PI * (0.05f + 0.9f * t))) * (1 + 0.12f * std::cos(ring * 1.6f));
  };
  // A round head closes the open end the camera sees into, in rings of the same tube, so that it is
  // lit as one surface with the body; the root stays down in the pit.
  const float headRadius = body(RINGS);
  const auto headAngle = [](int ring) { return PI / 2 * (ring - RINGS) / HEAD_RINGS; };
  std::vector<Vec3> spine;
  for (int k = 0; k <= RINGS; ++k) spine.push_back({0, 0, k * RING_GAP});
  for (int k = RINGS + 1; k <= RINGS + HEAD_RINGS; ++k)
    spine.push_back({0, 0, RINGS * RING_GAP + headRadius * std::sin(headAngle(k))});
  return MakeTube(
      spine, 12,
      [&](int ring, float) {
        if (ring < RINGS) return body(ring);
        return ring == RINGS + HEAD_RINGS ? 0.0f : headRadius * std::cos(headAngle(ring));
      },
      false);
}

// Two jaws hinged at the origin, open by angle; the same points closed make the morph target.
Mesh Trap(float open) {
  Mesh trap;
  for (int side = -1; side <= 1; side += 2) {
    Mesh jaw = MakeLathe({{0, 0}, {1.2f, 0.05f}, {1.4f, 0.25f}, {1.2f, 0.35f}, {0, 0.3f}}, 14);
    jaw.Scale({1, static_cast<float>(side), 1});
    if (side < 0) jaw.FlipFaces();
    Mesh teeth;
    for (int k = 0; k < 10; ++k) {
      const float a = 2 * PI * k / 10;
      Mesh tooth = MakeLathe({{0.09f, 0}, {0, 0.35f}}, 4);
      tooth.Scale({1, static_cast<float>(side), 1});
      if (side < 0) tooth.FlipFaces();
      tooth.Translate({1.25f * std::cos(a), side * 0.3f, 1.25f * std::sin(a)});
      teeth.Append(tooth);
    }
    teeth.SetSurface(1);
    jaw.Append(teeth);
    jaw.Translate({1.2f, 0, 0});  // hinge at the back edge
    jaw.RotateZ(side * open);
    trap.Append(jaw);
  }
  return trap;
}

Image Rock() {
  return Paint(256, 256, [](float u, float v) {
    const float n = Fractal(u * 6, v * 6, 6, 5, 91);
    return Mix(Colour{50, 40, 45}, Colour{130, 110, 90}, n) * (0.7f + 0.5f * std::fabs(std::sin(n * 20)));
  });
}

constexpr int PHRASE = static_cast<int>(2 * BAR);  // two bars, 4 s

// A phrase each, the last held to the scene's end: the whole cave, closing in; low, past the jaws to
// the worm; down into the pit; back across the pit at the jaws; away, as the lights go.
const GlideShot SHOTS[] = {
    {0, PHRASE - 1, {0, 5, -13.5f}, {0, 4, -10}, {-3, 2, 1}},
    {PHRASE, 2 * PHRASE - 1, {-12, 1.2f, -8}, {-10.5f, 1.4f, -6}, {-4, 2, 2}},
    {2 * PHRASE, 3 * PHRASE - 1, {6, 9, -5}, {3.5f, 9.5f, -6.5f}, {0, -2, 0}},
    {3 * PHRASE, 4 * PHRASE - 1, {8, 6.5f, 11}, {6.5f, 6, 12}, {-2, 1, 0}},
    {4 * PHRASE, LAST_FRAME, {0, 4, -9}, {0, 6, -13.5f}, {-3, 1.5f, 1}},
};

}  // namespace

void BuildTrapScene(ShowFiles& files) {
  // The worm alone takes the fourth and fifth lights, the sheen that rides with the camera (below).
  LwoSurface wormSkin = SmoothSurface("WormSkin", 210, 120, 130);
  wormSkin.specular = 0.65f;
  wormSkin.glossiness = 16;
  const LwoSurface jawSurface = SmoothSurface("TrapJaw LGT_123", 90, 160, 60);
  const LwoSurface teeth = SmoothSurface("TrapTeeth LGT_123", 240, 240, 210);
  LwoSurface cave = SmoothSurface("CaveRock LGT_123", 255, 255, 255);
  cave.textures.push_back(ColourMap("Cylindrical Image Map", AddImage(files, "trap_rock.jpg", Rock()),
                                    TEXTURE_AXIS_Y, {1, 6, 1}));

  LwsScene scene;
  scene.lastFrame = LAST_FRAME;
  LwsObject cavern;
  // Rings close enough for the spot's pool to show on floor and walls, which are lit per corner.
  // The pit sinks in the middle of the floor, deep enough that its near lip hides the bottom from the
  // low views (what shows is the far side, lit from below) and wide enough that the worm wave, which
  // swings the whole worm up to 4.7 sideways, keeps its root off the pit's walls: the depth sort drew
  // the root over the rock it passed into.
  const Profile caveProfile = {{0, -7},    {3.5f, -6.8f}, {6.2f, -5}, {6.6f, -2.5f}, {7.2f, -1},
                               {9.5f, -1}, {12, -1},      {14, -1},   {15.5f, 1},    {16, 3},
                               {15, 6},    {13, 9},       {10, 11},   {6, 12},       {0, 12.5f}};
  cavern.file = AddObject(files, "trap/cave", MakeLathe(caveProfile, 40, true, SEAM_SPLIT), {cave});
  scene.Add(cavern);
  LwsObject worm;
  worm.file = AddObject(files, "trap/worm[WORM_]", Worm(), {wormSkin});
  worm.motion =
      Motion({{0, {0, -3, 0, 0, -70, 0}}, {120, {0, -2.6, 0, 40, -60, 0}}, {240, {0, -3, 0, 0, -70, 0}}},
             END_REPEAT);
  scene.Add(worm);
  LwsObject trap;
  trap.file = AddObject(files, "trap/jaws", Trap(0.7f), {jawSurface, teeth});
  // High enough that the open lower jaw's lip rests just above the floor: sunk into it, it was drawn
  // over the floor in the depth sort. Its mouth opens toward the pit and just overhangs the lip.
  trap.motion = Still({-9.5, 0.9, 2, 0, 0, 0});
  // The jaws snap shut on the last beat of every bar and open again.
  trap.metamorph = Animated(Track({{0, 0}, {32, 0}, {37, 1}, {44, 1}, {50, 0}}, END_REPEAT));
  const int trapSlot = scene.Add(trap);
  LwsObject closed;
  closed.file = AddObject(files, "trap/jaws_closed", Trap(0.05f), {jawSurface, teeth});
  closed.motion = Still({0, 0, 0, 0, 0, 0, 0, 0, 0});  // a morph target shows only through the jaws
  scene.objects[trapSlot - 1].morphTarget = scene.Add(closed);

  scene.ambientRed = 255, scene.ambientGreen = 180, scene.ambientBlue = 150;
  scene.ambientIntensity = OnTheBars([](int f) { return 0.6 * LightLeft(f); }, 0.6, 0, BAR, 10, LAST_FRAME);
  LwsLight spot;
  spot.name = "PitSpot";
  spot.type = LIGHT_SPOT;
  spot.red = 255, spot.green = 230, spot.blue = 200;
  spot.intensity = Track({{0, 1.8}, {DIM_FROM, 1.8}, {DARK, 0}}, END_STOP);
  // The reach breathes from short of the pit to past its floor and the walls, so the pool comes and goes.
  spot.range = Animated(Track({{0, 7}, {100, 20}, {200, 7}}, END_REPEAT));
  const auto [heading, pitch] = Aim({0, 11, -4}, {-1, 0, 1});
  spot.motion = Still({0, 11, -4, heading, pitch, 0});
  spot.coneAngle = 35.0;
  spot.edgeAngle = 10.0;
  scene.lights.push_back(spot);
  LwsLight ember;
  ember.name = "Ember";
  ember.type = LIGHT_POINT;
  ember.red = 255, ember.green = 90, ember.blue = 30;
  ember.intensity =
      OnTheBars([](int f) { return 0.8 * LightLeft(f); }, 0.8, 1, BAR / 4, 5, DIM_FROM);  // every beat
  ember.intensity.envelope->keys.push_back({DARK, {0}, 1});
  ember.range = 10.0;
  ember.motion = Still({0, -4, 0});
  scene.lights.push_back(ember);
  // A cold fill from behind the camera's wide view, so the worm and the jaws read against the rock.
  LwsLight fill;
  fill.name = "CaveFill";
  fill.red = 150, fill.green = 180, fill.blue = 255;
  fill.intensity = Track({{0, 0.7}, {DIM_FROM, 0.7}, {DARK, 0}});
  fill.motion = Still({0, 0, 0, 20, 25, 0});
  scene.lights.push_back(fill);

  scene.camera.motion = GlideShots(SHOTS);
  scene.camera.zoom = 1.6;

  // A highlight peaks where the skin faces the light, wherever the eye is: a distant light shining
  // along the camera's view puts the wet gleam down the middle of the side of the worm the viewer
  // sees. The worm wave swings the skin's normals through zero and over to the other side and back
  // every 63 frames, so a second light shines against the view for the half of the swing when they
  // point the other way. Their diffuse share only lifts the worm a little.
  for (const bool against : {false, true}) {
    LwsLight sheen;
    sheen.name = against ? "WormSheenAgainst" : "WormSheen";
    sheen.intensity = Track({{0, 0.5}, {DIM_FROM, 0.5}, {DARK, 0}});
    sheen.motion = scene.camera.motion;
    if (against)
      for (EnvelopeKey& key : sheen.motion.keys) key.values[3] += 180, key.values[4] = -key.values[4];
    scene.lights.push_back(sheen);
  }
  AddScene(files, "d:/lumavo/7_thetrap!.lws", scene);
}

}  // namespace show
