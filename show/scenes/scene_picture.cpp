// Scene 6, "5_ChampiGIRLgfx": a painted still — a girl with a mushroom hat under a starry sky — shown
// full-screen from an ILBM picture inside a custom-size frame, drifting slowly toward the viewer.

#include <cmath>

#include "show/mesh/shapes.h"
#include "show/scenes/paint.h"
#include "show/scenes/scene_kit.h"
#include "show/scenes/show_scenes.h"

namespace show {
namespace {

constexpr int LAST_FRAME = 50;  // the segment shows 1.5 s
constexpr int WIDTH = 576, HEIGHT = 432;

// The result is the squared distance from the centre measured in radii: 0 at the centre, 1 on the
// rim, below 1 inside. The image is 4:3, so a round shape needs rv about 4/3 of ru, as the moon
// has with 0.08 and 0.107.
float Disc(float u, float v, float cu, float cv, float ru, float rv) {
  const float du = (u - cu) / ru, dv = (v - cv) / rv;
  return du * du + dv * dv;
}

// Layers go on from back to front, each overwriting c, so the order of the tests decides what
// hides what.
Image Painting() {
  return Paint(WIDTH, HEIGHT, [](float u, float v) {
    Colour c = Mix(Colour{20, 10, 60}, Colour{200, 90, 120}, v);
    // Truncating to a 300 by 220 grid gives neighbouring pixels one hash, so a star is a block
    // about two pixels across.
    if (Hash(static_cast<int>(u * 300), static_cast<int>(v * 220), 5) > 0.992f && v < 0.6f)
      c = {255, 250, 220};
    const float moon = Disc(u, v, 0.78f, 0.2f, 0.08f, 0.107f);
    // Squaring keeps the disc bright well out from its centre, then melts its rim into the sky
    // already in c.
    if (moon < 1) c = Mix(Colour{255, 240, 200}, c, moon * moon);
    if (v > 0.82f + 0.04f * std::sin(u * 20)) c = Colour{30, 60, 40} * (1.2f - v * 0.5f);
    const float body = Disc(u, v, 0.42f, 0.92f, 0.16f, 0.3f);
    if (body < 1) c = Colour{90, 40, 120} * (1.1f - 0.4f * body);
    const float face = Disc(u, v, 0.42f, 0.55f, 0.085f, 0.115f);
    if (face < 1) c = Colour{250, 200, 170} * (1.05f - 0.25f * face);
    for (float eye : {0.39f, 0.45f}) {
      if (Disc(u, v, eye, 0.55f, 0.012f, 0.016f) < 1) c = {40, 20, 30};
    }
    if (Disc(u, v, 0.42f, 0.61f, 0.025f, 0.01f) < 1) c = {200, 60, 80};
    const float hat = Disc(u, v, 0.42f, 0.45f, 0.2f, 0.12f);
    // The cut just below the ellipse's centre leaves a dome whose flat brim covers the forehead
    // and stops above the eyes.
    if (hat < 1 && v < 0.47f) {
      c = Mix(Colour{230, 40, 50}, Colour{140, 20, 40}, hat);
      if (Noise(u * 40, v * 30, 64, 9) > 0.7f) c = {255, 245, 230};
    }
    return c;
  });
}

}  // namespace

void BuildPictureScene(ShowFiles& files) {
  LwoSurface picture;
  picture.name = "Painting[WM]";
  picture.red = picture.green = picture.blue = 255;
  // 4 x 432 / 576 = 3, the painting's own proportions.
  const float width = 4, height = width * HEIGHT / WIDTH;
  picture.textures.push_back(ColourMap("Planar Image Map", AddImage(files, "champi_girl.iff", Painting()),
                                       TEXTURE_AXIS_Z | TEXTURE_PIXEL_BLEND, {width, height, 1}));
  // Clamping keeps filtering at the borders from blending in the opposite edge.
  picture.textures.back().wrapU = picture.textures.back().wrapV = LWO_WRAP_CLAMP;

  LwsScene scene;
  scene.lastFrame = LAST_FRAME;
  LwsObject canvas;
  canvas.file = AddObject(files, "picture/canvas", MakeQuad(width, height), {picture});
  scene.Add(canvas);
  scene.ambientIntensity = 1.0;
  // At zoom 2 the frame's height spans the picture exactly at distance 2 x height / 2.
  scene.camera.motion = Motion({{0, {0, 0, -height * 1.0 - 0.1}}, {LAST_FRAME, {0, 0, -height * 0.92}}});
  // With height 3, the camera closes from 3.1 to 2.76, passing the exact fit at 3.
  scene.camera.zoom = 2.0;
  scene.camera.customSize = std::pair{WIDTH, HEIGHT};
  AddScene(files, "d:/lumavo/5_ChampiGIRLgfx.lws", scene);
}

}  // namespace show
