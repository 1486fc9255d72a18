// Scene 1, "0_sceneTunnelAnim": a flight down a winding organic tunnel that changes on the music's
// phrases: its wall, the camera's roll and speed, the lights' beat. The wall is a cylindrical map
// repeated along the tunnel and flowing past through its texture velocity, perspective-correct and
// Gouraud-lit by two coloured point lights that race ahead of the camera; chrome ribs reflect the
// default environment map; a white light with a lens flare waits before the glowing far end and in the
// last seconds flares up and rushes at the camera. The tunnel is cut into chunks, in full near the
// camera and coarse further on, so that a frame fits the player's pools and the draw-order track can
// drop every chunk out of sight.

#include <algorithm>
#include <cmath>
#include <vector>

#include "show/mesh/shapes.h"
#include "show/scenes/paint.h"
#include "show/scenes/scene_kit.h"
#include "show/scenes/show_scenes.h"

namespace show {
namespace {

constexpr int LAST_FRAME = 620;  // 24.8 s at 25 frames per second: longer than the 24 s segment
constexpr float LENGTH = 170;    // tunnel length in LightWave units
constexpr float RADIUS = 2.2f;
constexpr int CHUNKS = 24;
constexpr int RINGS_PER_CHUNK = 18;
constexpr int SEGMENTS = 40;
constexpr float CAMERA_START = 2;  // where along the tunnel the camera starts
// The segment cuts to the next at frame 600. The end light's flare grows from FLARE_FROM; from RUSH_FROM
// to RUSH_END the light rushes at the camera (keyed RUSH_KEYS times) until it is RUSH_STOP ahead of it.
constexpr int FLARE_FROM = 450, RUSH_FROM = 530, RUSH_END = 592, RUSH_KEYS = 6;
constexpr float RUSH_STOP = 6;
constexpr int END_CORNERS = 16;
constexpr float END_RADIUS = RADIUS + 0.6f;  // past the wall's widest bulge
// The camera sees the chunks in full from this many ahead of its own to one behind it, and the rest
// of the tunnel ahead in chunks of every FAR_STEP-th ring and segment: the whole tunnel in full would
// not fit the player's polygon pool.
constexpr int NEAR_AHEAD = 6;
constexpr int FAR_STEP = 3;

Vec3 TunnelCentre(float z) {
  return {2.6f * std::sin(z * 2 * PI / 44), 1.2f * std::sin(z * 2 * PI / 29 + 1), z};
}

float WallRadius(int ring, float angle) {
  const float z = static_cast<float>(ring);
  return RADIUS + 0.18f * std::sin(angle * 6 + z * 0.3f) + 0.1f * std::sin(z * 0.9f);
}

// The tunnel changes on the music's four-bar phrases: the pad alone, then the arpeggio, then drums and
// bass. Each phrase has a stretch of wall of its own, which the camera enters through a rib as the
// phrase starts, and a roll of its own.
constexpr int PHRASE = static_cast<int>(4 * BAR);
constexpr int ZONE_CHUNKS[] = {0, 7, 14};  // the first chunk of each phrase's wall

struct WallLook {
  const char* image;
  Colour plateA, plateB, seam;
  int plateRings, seed;
  Colour spore;  // the glow of the spores that drift through it
};
// Copper and teal bone; violet and ice with pale seams for the arpeggio; dark rust with glowing seams
// when the drums come in.
constexpr WallLook WALL_LOOKS[] = {
    {"tunnel_wall.jpg", {120, 70, 40}, {40, 120, 120}, {20, 10, 10}, 4, 7, {255, 190, 120}},
    {"tunnel_wall_ice.jpg", {90, 50, 140}, {60, 130, 170}, {120, 160, 210}, 2, 11, {170, 220, 255}},
    {"tunnel_wall_ember.jpg", {80, 30, 20}, {120, 60, 30}, {255, 150, 40}, 4, 5, {255, 170, 60}},
};

int ZoneOf(int chunk) {
  int zone = 0;
  while (zone + 1 < static_cast<int>(std::size(ZONE_CHUNKS)) && chunk >= ZONE_CHUNKS[zone + 1]) ++zone;
  return zone;
}

Image WallTexture(const WallLook& look) {
  // Rings of bony plates: six plates around, plateRings rings along, every other ring shifted by half
  // a plate. The seams between rings run unbroken round the image, so the chunk joints, which fall on
  // them, hide where neighbouring chunks' maps disagree.
  return Paint(256, 256, [&look](float u, float v) {
    const float pv = v * look.plateRings, pu = u * 6 + (static_cast<int>(pv) % 2) * 0.5f;
    const float fu = pu - std::floor(pu), fv = pv - std::floor(pv);
    const float seam = std::fmin(std::fmin(fu, 1 - fu), std::fmin(fv, 1 - fv));
    const float bevel = std::fmin(1.0f, seam * 8);
    const float grain = Fractal(u * 16, v * 16, 16, 4, 3);
    const Colour plate = Mix(look.plateA, look.plateB, Fractal(u * 4, v * 4, 4, 3, look.seed));
    return Mix(look.seam, plate * (0.6f + 0.6f * grain), bevel);
  });
}

// Where a chunk's wall map has its centre line: the tunnel's centre halfway along the chunk.
Vec3 ChunkAxis(int chunk) {
  return TunnelCentre((chunk + 0.5f) * LENGTH / CHUNKS);
}

// The angle about ring's centre where the half-plane straight along -x from the chunk's axis cuts the wall.
float SeamAngle(int ring, Vec3 axis, Vec3 centre) {
  float seam = PI;
  for (int i = 0; i < 4; ++i) seam = PI - std::asin((axis.y - centre.y) / WallRadius(ring, seam));
  return seam;
}

// The chunk's wall in rings across the z axis. The cylindrical map measures angles about the chunk's
// centre line and jumps from one end of the image to the other on the half-plane straight along -x
// from that line; every ring starts and ends a hair either side of the half-plane, so that only a
// sliver narrower than a pixel spans the jump, instead of a polygon squeezing the whole image in.
//
// A chunk that ends on a joint carries the chrome rib of that joint as surface 1: a band standing in
// from the wall, all of it a little before the joint. The depth sort keys a polygon by its farthest
// corner, so the rib then always sorts after the wall ring behind the joint and after the ring in front
// of it, whose farthest corners lie on the joint; a rib reaching past the joint is painted over by
// the wall in front of it and seems to grow round the tube as the camera nears.
//
// step > 1 keeps every step-th ring and segment: the same wall, coarser, for the far chunks.
Mesh TunnelChunk(int chunk, int step) {
  constexpr float SEAM_GAP = 0.0005f;  // radians
  const Vec3 axis = ChunkAxis(chunk);
  Mesh mesh;
  std::vector<std::vector<uint16_t>> rings;
  std::vector<Vec3> centres;
  std::vector<float> seams;
  const int segments = SEGMENTS / step, ringCount = RINGS_PER_CHUNK / step;
  const auto angleAt = [&](int r, int s) {
    return seams[r] + SEAM_GAP + (2 * PI - 2 * SEAM_GAP) * s / segments;
  };
  for (int r = 0; r <= RINGS_PER_CHUNK; r += step) {
    const int ring = chunk * RINGS_PER_CHUNK + r;
    const Vec3 centre = TunnelCentre(ring * LENGTH / (CHUNKS * RINGS_PER_CHUNK));
    seams.push_back(SeamAngle(ring, axis, centre));
    std::vector<uint16_t> points;
    for (int s = 0; s <= segments; ++s) {
      const float angle = angleAt(r / step, s);
      const float radius = WallRadius(ring, angle);
      points.push_back(mesh.AddPoint(centre + Vec3{radius * std::cos(angle), radius * std::sin(angle), 0}));
    }
    rings.push_back(std::move(points));
    centres.push_back(centre);
  }
  const auto stitch = [&](const std::vector<uint16_t>& a, const std::vector<uint16_t>& b, Vec3 inward,
                          uint16_t surface) {
    for (int s = 0; s <= segments; ++s) {
      const int t = (s + 1) % (segments + 1);
      const std::vector<uint16_t> quad = {a[s], a[t], b[t], b[s]};
      Vec3 middle;
      for (uint16_t index : quad) middle = middle + mesh.points[index] * 0.25f;
      AddFacing(mesh, quad, inward - middle, surface);
    }
  };
  for (int r = 0; r < ringCount; ++r) stitch(rings[r], rings[r + 1], (centres[r] + centres[r + 1]) * 0.5f, 0);
  if (chunk + 1 == CHUNKS) return mesh;

  // The rib's cross-section: how far in from the wall and how far before the joint each of its edges lies.
  constexpr std::pair<float, float> RIB_EDGES[] = {
      {0.02f, 0.1f}, {0.14f, 0.28f}, {0.26f, 0.17f}, {0.22f, 0.09f}};
  const int last = ringCount, ring = (chunk + 1) * RINGS_PER_CHUNK;
  std::vector<std::vector<uint16_t>> edges;
  for (const auto& [in, before] : RIB_EDGES) {
    std::vector<uint16_t> points;
    for (int s = 0; s <= segments; ++s) {
      const float angle = angleAt(last, s);
      const float radius = WallRadius(ring, angle) - in;
      points.push_back(
          mesh.AddPoint(centres[last] + Vec3{radius * std::cos(angle), radius * std::sin(angle), -before}));
    }
    edges.push_back(std::move(points));
  }
  // Each band faces the tunnel's axis, tipped toward the side of the joint it slopes to.
  const Vec3 ahead = centres[last] - Vec3{0, 0, 1}, behind = centres[last] + Vec3{0, 0, 1};
  stitch(edges[0], edges[1], ahead, 1);
  stitch(edges[1], edges[2], centres[last] - Vec3{0, 0, 0.1f}, 1);
  stitch(edges[2], edges[3], behind, 1);
  return mesh;
}

// The camera's flight: where along the tunnel it is at the start of each phrase and at the last frame.
// Each phrase starts as the rib at its wall's first joint leaves the frame's corners, RIB_OUT before the
// camera reaches it; the flight is a little faster every phrase.
constexpr float RIB_OUT = 3.5f;
struct FlightKey {
  float frame, z;
};
const FlightKey FLIGHT[] = {{0, CAMERA_START},
                            {PHRASE, ZONE_CHUNKS[1] * LENGTH / CHUNKS - RIB_OUT},
                            {2 * PHRASE, ZONE_CHUNKS[2] * LENGTH / CHUNKS - RIB_OUT},
                            {LAST_FRAME, CAMERA_START + LENGTH - 12}};

// Where along the tunnel the camera is at a frame (straight on past the last), and the frame at which
// it passes z.
float CameraZ(float frame) {
  size_t k = 1;
  while (k + 1 < std::size(FLIGHT) && frame > FLIGHT[k].frame) ++k;
  const FlightKey &a = FLIGHT[k - 1], &b = FLIGHT[k];
  return a.z + (b.z - a.z) * (frame - a.frame) / (b.frame - a.frame);
}

int FrameAt(float z) {
  size_t k = 1;
  while (k + 1 < std::size(FLIGHT) && z > FLIGHT[k].z) ++k;
  const FlightKey &a = FLIGHT[k - 1], &b = FLIGHT[k];
  return static_cast<int>(std::lround(a.frame + (b.frame - a.frame) * (z - a.z) / (b.z - a.z)));
}

// The camera's roll in degrees: a slow sway, wider with the arpeggio, and with the drums a barrel
// roll, one turn over the phrase.
double RollAt(int frame) {
  const double sway = frame < PHRASE ? 12 : 24;
  const double turn =
      frame < 2 * PHRASE ? 0 : 360.0 * std::min(1.0, (frame - 2 * PHRASE) / static_cast<double>(PHRASE));
  return sway * std::sin(frame * 0.035) + turn;
}

}  // namespace

void BuildTunnelScene(ShowFiles& files) {
  std::vector<std::string> wallImages;
  for (const WallLook& look : WALL_LOOKS)
    wallImages.push_back(AddImage(files, look.image, WallTexture(look)));
  // Each chunk maps the wall about its own stretch of the winding axis, so the map wraps cleanly
  // round the tube however far the tunnel has swung from the z axis.
  const auto wallSurface = [&](int chunk) {
    LwoSurface wall = SmoothSurface("TunnelWall" + std::to_string(chunk), 255, 255, 255);
    wall.smoothAngle = PI / 2;
    const Vec3 axis = ChunkAxis(chunk);
    // One image length per chunk, so that every joint falls on a seam between rings of plates; the
    // plates turn round the wall, never along it, which would carry the seams off the joints.
    LwoTexture map =
        ColourMap("Cylindrical Image Map", wallImages[ZoneOf(chunk)], TEXTURE_AXIS_Z | TEXTURE_PERSPECTIVE,
                  {1, 1, LENGTH / CHUNKS}, {axis.x, axis.y, 0});
    map.velocity = {0.0015f, 0, 0};
    wall.textures.push_back(map);
    return wall;
  };

  LwoSurface rib = SmoothSurface("TunnelRib", 200, 200, 220);
  rib.reflectionImage = "d:\\devellop\\vrn_pics\\defaultevmap.jpg";
  rib.specular =
      0.15f;  // a gleam only: the device's highlight pass, which software leaves out, would whiten the ribs

  LwsScene scene;
  scene.lastFrame = LAST_FRAME;
  constexpr float CHUNK_LENGTH = LENGTH / CHUNKS;
  for (int chunk = 0; chunk < CHUNKS; ++chunk) {
    const int near = FrameAt((chunk - NEAR_AHEAD) * CHUNK_LENGTH),
              passed = FrameAt((chunk + 2) * CHUNK_LENGTH);
    const std::string number = std::to_string(chunk);
    LwsObject full, far;
    full.file = AddObject(files, "tunnel/chunk" + number, TunnelChunk(chunk, 1), {wallSurface(chunk), rib});
    full.motion = PresentOver(near, passed, LAST_FRAME);
    far.file =
        AddObject(files, "tunnel/far" + number, TunnelChunk(chunk, FAR_STEP), {wallSurface(chunk), rib});
    far.motion = PresentOver(0, near, LAST_FRAME);
    scene.Add(full);
    scene.Add(far);
  }
  // The tunnel's open end, closed by one glowing polygon a little beyond the last ring and wider than it:
  // where the light that waited there has rushed away, the end shows white, not the black backdrop.
  Mesh endMesh;
  std::vector<uint16_t> rim;
  const Vec3 endCentre = TunnelCentre(LENGTH) + Vec3{0, 0, 0.3f};
  for (int s = 0; s < END_CORNERS; ++s) {
    const float angle = 2 * PI * s / END_CORNERS;
    rim.push_back(
        endMesh.AddPoint(endCentre + Vec3{END_RADIUS * std::cos(angle), END_RADIUS * std::sin(angle), 0}));
  }
  AddFacing(endMesh, rim, {0, 0, -1});
  LwoSurface glow = SmoothSurface("TunnelEndGlow", 255, 250, 235);
  glow.luminosity = 1;
  LwsObject endCap;
  endCap.file = AddObject(files, "tunnel/end", endMesh, {glow});
  scene.Add(endCap);

  // From the second phrase on, spores drift back past the camera, off the axis so that it never flies
  // through one, glowing in the colour of the wall they start in.
  constexpr int SPORES = 10;
  constexpr float SPORE_FROM = ZONE_CHUNKS[1] * LENGTH / CHUNKS + 5, SPORE_GAP = 10, SPORE_DRIFT = 0.02f;
  for (int k = 0; k < SPORES; ++k) {
    const float start = SPORE_FROM + k * SPORE_GAP, angle = k * 2.4f;
    const int zone = ZoneOf(static_cast<int>(start / (LENGTH / CHUNKS)));
    const Colour& glowColour = WALL_LOOKS[zone].spore;
    LwoSurface spore = SmoothSurface("TunnelSpore" + std::to_string(zone), static_cast<uint8_t>(glowColour.r),
                                     static_cast<uint8_t>(glowColour.g), static_cast<uint8_t>(glowColour.b));
    spore.luminosity = 0.6f;
    std::vector<PoseKey> drift;
    for (int frame = 0; frame <= LAST_FRAME; frame += 50) {
      const Vec3 at =
          TunnelCentre(start - SPORE_DRIFT * frame) + Vec3{1.1f * std::cos(angle), 1.1f * std::sin(angle), 0};
      drift.push_back({frame, {at.x, at.y, at.z}});
    }
    LwsObject object;
    object.file = AddObject(files, "tunnel/spore" + std::to_string(k), MakeSphere(0.2f, 10, 6), {spore});
    object.motion = Motion(drift);
    scene.Add(object);
  }

  scene.ambientIntensity = OnTheBars(0.12, 0.88, 0, BAR, 10, LAST_FRAME);  // the opening crash
  const auto along = [](float t) { return TunnelCentre(CameraZ(t * LAST_FRAME)); };
  const auto lightPath = [](float offset, float swing) {
    return [offset, swing](float t) {
      const float z = CameraZ(t * LAST_FRAME) + offset;
      return TunnelCentre(z) + Vec3{swing * std::sin(z * 0.7f), swing * std::cos(z * 0.5f), 0};
    };
  };
  LwsLight amber;
  amber.name = "Amber";
  amber.type = LIGHT_POINT;
  amber.red = 255, amber.green = 150, amber.blue = 60;
  // It flares up on every bar, and with the drums on every half bar.
  const auto amberBeat = [](int frame) {
    if (frame >= 2 * PHRASE) return 1.3;
    return frame % static_cast<int>(BAR) == 0 ? 1.0 : 0.0;
  };
  amber.intensity = OnTheBars([](int) { return 1.4; }, 1.2, amberBeat, BAR / 2, 8, LAST_FRAME);
  amber.range = 14.0;
  amber.motion = FlyAlong(lightPath(7, 1.0f), 0, LAST_FRAME, 20, 0.01f);
  amber.lensFlare = true;
  amber.flareIntensity = 0.35;
  scene.lights.push_back(amber);

  LwsLight cyan;
  cyan.name = "Cyan";
  cyan.type = LIGHT_POINT;
  cyan.red = 60, cyan.green = 180, cyan.blue = 255;
  // It pulses on the arpeggio's beats.
  cyan.intensity = OnTheBars([](int frame) { return frame < PHRASE ? 1.2 : 1.0; }, 0,
                             [](int frame) { return frame < PHRASE       ? 0
                                                    : frame < 2 * PHRASE ? 1.0
                                                                         : 0.6; },
                             BAR / 4, 6, LAST_FRAME);
  cyan.range = 12.0;
  cyan.motion = FlyAlong(lightPath(4, -1.2f), 0, LAST_FRAME, 20, 0.01f);
  scene.lights.push_back(cyan);

  // The white light waits at the far end, its flare a small star, until the last seconds, when it
  // swells and rushes down the tunnel at the camera: its flare, nearer and nearer, spreads over the
  // middle of the frame as the next segment cuts in.
  LwsLight exit;
  exit.name = "TunnelEnd";
  exit.type = LIGHT_POINT;
  exit.intensity = Track({{0, 0.4}, {RUSH_FROM, 1.0}, {RUSH_END, 2.5}});
  exit.range = 30.0;
  std::vector<PoseKey> rush;
  for (int k = 0; k <= RUSH_KEYS; ++k) {
    const int frame = RUSH_FROM + (RUSH_END - RUSH_FROM) * k / RUSH_KEYS;
    // Slow at first, then fast: the light closes from the end to RUSH_STOP ahead of the camera.
    const float share = static_cast<float>(k * k) / (RUSH_KEYS * RUSH_KEYS);
    const Vec3 at = TunnelCentre(LENGTH - 3 + share * (CameraZ(RUSH_END) + RUSH_STOP - (LENGTH - 3)));
    rush.push_back({frame, {at.x, at.y, at.z}, 1});
  }
  // Then it keeps ahead of the camera: its flare stops growing, and so does the time it takes to draw.
  const Vec3 ahead = TunnelCentre(CameraZ(LAST_FRAME) + RUSH_STOP);
  rush.push_back({LAST_FRAME, {ahead.x, ahead.y, ahead.z}, 1});
  exit.motion = Motion(rush);
  exit.lensFlare = true;
  exit.flareIntensity = Track({{0, 0.6}, {FLARE_FROM, 0.9}, {RUSH_FROM, 1.6}, {RUSH_END, 2.6}});
  scene.lights.push_back(exit);

  scene.camera.motion = FlyAlong(along, 0, LAST_FRAME, 10, 0.02f);
  for (EnvelopeKey& key : scene.camera.motion.keys) key.values[5] = RollAt(key.frame);
  scene.camera.zoom = 1.6;
  AddScene(files, "d:/lumavo/0_sceneTunnelAnim.lws", scene);
}

}  // namespace show
