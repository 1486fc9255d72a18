/*
 * Turns what the scene builders make into stored files and keyframe tracks. The Add functions
 * encode a mesh, image or project, file it under a fixed folder and hand back its ContentName,
 * which surfaces and scenes then use as the reference; so a piece is added before whatever names
 * it, and AddScene comes once the scene is complete. The envelope builders gather keys in rising
 * frame order and pass them to Motion or Track.
 */
#include "show/scenes/scene_kit.h"

#include <algorithm>
#include <cmath>

namespace show {
namespace {

// The extension match is case-sensitive, and anything unmatched, even a name without a dot,
// becomes a JPEG; `tga` matters only for "tga".
std::vector<uint8_t> Encode(const std::string& file, const Image& image, TgaLayout tga) {
  const std::string extension = file.substr(file.rfind('.') + 1);
  if (extension == "bmp") return EncodeBmp(image);
  if (extension == "tga") return EncodeTga(image, tga);
  if (extension == "iff") return EncodeIlbm(image, {.packed = true});
  return EncodeJpeg(image);
}

}  // namespace

std::string AddObject(ShowFiles& files, const std::string& name, const Mesh& mesh,
                      const std::vector<LwoSurface>& surfaces) {
  const std::string key = "d:/lumavo/objects/" + name + ".lwo";
  files.Add(key, WriteLwo(mesh, surfaces));
  return ContentName(key);
}

std::string AddImage(ShowFiles& files, const std::string& file, const Image& image, TgaLayout tga) {
  const std::string key = "d:/lumavo/images/" + file;
  files.Add(key, Encode(file, image, tga));
  return ContentName(key);
}

std::string AddGizmoProject(ShowFiles& files, const std::string& name, const GizmoProject& project) {
  const std::string key = "d:/lumavo/gizmo/" + name + ".mgp";
  files.Add(key, WriteGizmoProject(project));
  return ContentName(key);
}

void AddScene(ShowFiles& files, const std::string& key, const LwsScene& scene) {
  files.Add(key, WriteLws(scene));
}

LwoSurface SmoothSurface(const std::string& name, uint8_t r, uint8_t g, uint8_t b) {
  LwoSurface surface;
  surface.name = name;
  surface.red = r;
  surface.green = g;
  surface.blue = b;
  surface.flags = SURFACE_SMOOTH;
  // 60 degrees, in radians.
  surface.smoothAngle = PI / 3;
  return surface;
}

LwoSurface FlatSurface(const std::string& name, uint8_t r, uint8_t g, uint8_t b) {
  LwoSurface surface;
  surface.name = name;
  surface.red = r;
  surface.green = g;
  surface.blue = b;
  surface.flags = SURFACE_FLAT_COLOUR;
  return surface;
}

LwoTexture ColourMap(const std::string& type, const std::string& image, uint16_t axis, Vec3 size,
                     Vec3 centre) {
  LwoTexture texture;
  texture.type = type;
  texture.image = image;
  // The axis fills the whole flags word, so further flags must be or-ed in afterwards.
  texture.flags = axis;
  texture.size = size;
  texture.centre = centre;
  return texture;
}

}  // namespace show

namespace show {

// Degrees, with heading 0 along +z and 90 along +x; a target one unit ahead and one below gives
// pitch 45.
std::pair<double, double> Aim(Vec3 from, Vec3 to) {
  const Vec3 d = to - from;
  const double heading = std::atan2(d.x, d.z) * 180 / PI;
  const double pitch = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * 180 / PI;  // positive looks down
  return {heading, pitch};
}

// The aim is exact only at each shot's two ends; between them the angles are interpolated, not
// aimed afresh.
Envelope GlideShots(std::span<const GlideShot> shots) {
  std::vector<PoseKey> keys;
  for (const GlideShot& shot : shots)
    for (const auto& [frame, eye] : {std::pair{shot.first, shot.from}, std::pair{shot.last, shot.to}}) {
      const auto [heading, pitch] = Aim(eye, shot.target);
      keys.push_back({frame, {eye.x, eye.y, eye.z, heading, pitch, 0}, 1});
    }
  return Motion(keys);
}

// Needs last > first, since t divides by their difference, and a positive step. The path is also
// sampled past t = 1, up to 1 + lookAhead.
Envelope FlyAlong(const std::function<Vec3(float)>& path, int first, int last, int step, float lookAhead,
                  EndBehaviour end) {
  std::vector<PoseKey> keys;
  double previousHeading = 0;
  // Clamping puts the final key exactly on `last`: 0 to 100 by 30 gives 0, 30, 60, 90, 100.
  for (int frame = first;; frame = std::min(frame + step, last)) {
    const float t = static_cast<float>(frame - first) / (last - first);
    const Vec3 at = path(t);
    auto [heading, pitch] = Aim(at, path(t + lookAhead));
    // Keep the heading continuous so the spline never swings the long way round.
    while (heading - previousHeading > 180) heading -= 360;
    while (heading - previousHeading < -180) heading += 360;
    // Keeps the unwrapped value, so turns add up: after 170, a raw -175 is stored as 185.
    previousHeading = heading;
    keys.push_back({frame, {at.x, at.y, at.z, heading, pitch, 0}});
    if (frame == last) break;
  }
  return Motion(keys, end);
}

}  // namespace show

namespace show {

// Hides a piece by dropping it 2000 units, switching within one frame: for 100 to 200 the keys are
// 0 and 99 away, 100 and 200 home, 201 away.
Envelope PresentOver(int first, int last, int lastFrame) {
  const Pose home, away = {0, -2000, 0};
  std::vector<PoseKey> keys;
  // The first key for a frame wins; later calls for it, or for frames outside the scene, are
  // dropped.
  const auto key = [&keys, lastFrame](int frame, const Pose& pose) {
    if (frame >= 0 && frame <= lastFrame && (keys.empty() || frame > keys.back().frame))
      keys.push_back({frame, pose, 1});
  };
  // A range that ends before the scene starts, or before it begins, never shows the piece: the
  // coarse copy of a piece that is near from the first frame on must not lie over the full one.
  if (last < std::max(first, 0)) {
    key(0, away);
    return Motion(keys);
  }
  key(0, first > 0 ? away : home);
  key(first - 1, away);
  key(first, home);
  key(last, home);
  key(last + 1, away);
  return Motion(keys);
}

}  // namespace show

namespace show {

constexpr int BASE_STEP = 10;

// Needs lastFrame above 0, so that at least one key exists, and positive barFrames and decay.
Envelope OnTheBars(const std::function<double(int)>& base, double crash,
                   const std::function<double(int)>& beat, double barFrames, int decay, int lastFrame) {
  std::vector<ValueKey> keys;
  for (int bar = 0;; ++bar) {
    // Rounded from the bar number, so fractions don't accumulate: bars of 37.5 frames start at 0,
    // 38, 75, 113.
    const int start = static_cast<int>(std::lround(bar * barFrames));
    const int next = static_cast<int>(std::lround((bar + 1) * barFrames));
    if (start >= lastFrame) break;
    keys.push_back({start, base(start) + (bar == 0 ? crash : beat(start)), 1});
    // The base between the rises, keyed often enough to follow its own course.
    const int until = std::min(next - 1, lastFrame - 1);
    // The first base key ends the fall from the peak; stopping before `next` leaves that frame to
    // the next peak.
    for (int frame = std::min(start + decay, lastFrame); frame <= until; frame += BASE_STEP)
      keys.push_back({frame, base(frame), 1});
  }
  if (keys.back().frame < lastFrame) keys.push_back({lastFrame, base(lastFrame), 1});
  return Track(keys);
}

}  // namespace show
