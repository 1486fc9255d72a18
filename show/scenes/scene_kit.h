#pragma once
// What every scene file of the show uses: where objects, images and projects live in the archive,
// and shortcuts that store a mesh, an image or a scene and hand back the name the scene text uses.

#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "formats/gizmo_writer.h"
#include "formats/image.h"
#include "formats/image_writers.h"
#include "formats/lwo_writer.h"
#include "formats/lws_writer.h"
#include "show/mesh/mesh.h"
#include "show/mesh/mesh_object.h"
#include "show/scenes/show_files.h"

namespace show {

// The scenes are written in the file formats' vocabulary: surfaces, envelopes, scene records, images.
using namespace formats;

constexpr float PI = 3.14159265358979f;

// Stores "d:/lumavo/objects/NAME.lwo"; returns its content name.
std::string AddObject(ShowFiles& files, const std::string& name, const Mesh& mesh,
                      const std::vector<LwoSurface>& surfaces);
// Stores "d:/lumavo/images/FILE", encoded by its extension (.jpg, .bmp, .tga, .iff); returns its
// content name. TGA files are written uncompressed from the bottom row unless a layout is given.
std::string AddImage(ShowFiles& files, const std::string& file, const Image& image, TgaLayout tga = {});
// Stores "d:/lumavo/gizmo/NAME.mgp"; returns its content name.
std::string AddGizmoProject(ShowFiles& files, const std::string& name, const GizmoProject& project);
void AddScene(ShowFiles& files, const std::string& key, const LwsScene& scene);

// A surface lit per corner (smoothed over 60 degrees) or per polygon, in one colour.
LwoSurface SmoothSurface(const std::string& name, uint8_t r, uint8_t g, uint8_t b);
LwoSurface FlatSurface(const std::string& name, uint8_t r, uint8_t g, uint8_t b);
// A colour texture stage of the given projection over an image.
LwoTexture ColourMap(const std::string& type, const std::string& image, uint16_t axis, Vec3 size,
                     Vec3 centre = {});

}  // namespace show

namespace show {

// A camera (or any entity) flying along path(t), t in 0..1 over frames first..last, keyed every step
// frames, heading and pitch turned toward the point lookAhead further along the path.
Envelope FlyAlong(const std::function<Vec3(float)>& path, int first, int last, int step, float lookAhead,
                  EndBehaviour end = END_STOP);

// The motion of a piece of scenery shown only over frames first to last of a scene that ends at
// lastFrame: in its place then, dropped far below everything otherwise, out of every view. A long
// landscape split into pieces and shown near the camera in full and far off in coarse copies keeps
// the polygons of a frame within the player's pools. In the frame it takes to drop, a piece far off
// stays behind nearer scenery in the depth sort.
Envelope PresentOver(int first, int last, int lastFrame);

// The music's bar in frames at 25 frames a second: 2 s at the show's tempo, 2.4 s at the slow one,
// 12/7 s at the fast one. Every section starts on a bar, with a crash, where its scene's frame 0 is.
constexpr double BAR = 50, SLOW_BAR = 60, FAST_BAR = 300.0 / 7;

// A light's or the ambient's level on the music: base(frame), raised by crash at frame 0 and by
// beat(frame) at the start of every later bar, each rise falling back within decay frames; lastFrame
// is the scene's.
Envelope OnTheBars(const std::function<double(int)>& base, double crash,
                   const std::function<double(int)>& beat, double barFrames, int decay, int lastFrame);
inline Envelope OnTheBars(const std::function<double(int)>& base, double crash, double beat, double barFrames,
                          int decay, int lastFrame) {
  return OnTheBars(
      base, crash, [beat](int) { return beat; }, barFrames, decay, lastFrame);
}
inline Envelope OnTheBars(double base, double crash, double beat, double barFrames, int decay,
                          int lastFrame) {
  return OnTheBars([base](int) { return base; }, crash, beat, barFrames, decay, lastFrame);
}

// Heading and pitch in degrees that turn an entity at from toward to.
std::pair<double, double> Aim(Vec3 from, Vec3 to);

// A shot that glides the eye in a straight line from `from` to `to` over frames first to last, kept
// on target.
struct GlideShot {
  int first, last;
  Vec3 from, to, target;
};

// The camera through the shots in order, cutting hard from each to the next: one linear key at each
// end of a shot, so the spline neither moves between two shots a frame apart nor swings around a cut.
Envelope GlideShots(std::span<const GlideShot> shots);

}  // namespace show
