// Scene 8, "6_HOUSEofTHEkitCH": inside the manor, a parlour of bad taste. Wallpaper from a run-length
// TGA, a ceiling from an uncompressed TGA, a parquet floor from a BMP; a glass vase (surface
// transparency); a plastic fern cut out of its card by a transparency map; a bumpy copper kettle whose
// bump map offsets its environment map; a portrait shown as a photographic negative; a lace curtain
// over a bright window, whose colour and transparency maps drift together; and a pink lamp and a green
// lamp whose light only reaches the surfaces named for them.

#include <cmath>

#include "show/mesh/shapes.h"
#include "show/scenes/paint.h"
#include "show/scenes/scene_kit.h"
#include "show/scenes/show_scenes.h"

namespace show {
namespace {

constexpr int LAST_FRAME = 420;  // 16.8 s for the 16 s segment

Image Wallpaper() {
  // Flat-coloured flowers on stripes: long runs of equal pixels, which the TGA packets shrink.
  return Paint(128, 128, [](float u, float v) {
    const float fu = u * 4 - std::floor(u * 4) - 0.5f, fv = v * 4 - std::floor(v * 4) - 0.5f;
    const float petal = std::sqrt(fu * fu + fv * fv) - 0.22f - 0.08f * std::cos(std::atan2(fv, fu) * 5);
    if (petal < 0) return std::sqrt(fu * fu + fv * fv) < 0.08f ? Colour{250, 220, 60} : Colour{230, 80, 150};
    return static_cast<int>(u * 16) % 2 ? Colour{250, 200, 210} : Colour{240, 180, 200};
  });
}

Image Ceiling() {
  return Paint(64, 64, [](float u, float v) {
    const float d = std::fmin(std::fmin(u, 1 - u), std::fmin(v, 1 - v));
    return d < 0.08f ? Colour{200, 170, 80} : Colour{250, 245, 230};
  });
}

Image Parquet() {
  return Paint(128, 128, [](float u, float v) {
    const int block = static_cast<int>(u * 4) + static_cast<int>(v * 4);
    const float grain = block % 2 ? u * 64 : v * 64;
    return Mix(Colour{150, 90, 40}, Colour{110, 60, 30},
               0.5f + 0.5f * std::sin(grain + Noise(u * 8, v * 8, 8, 2) * 6));
  });
}

// The fern's fronds, or with mask its transparency: clear (light) around the fronds.
Image Fern(bool mask) {
  return Paint(128, 128, [mask](float u, float v) {
    const float x = u - 0.5f;
    const float stem = std::fabs(x - 0.05f * std::sin(v * 6));
    const float leaf = std::fabs(std::fmod(v * 10, 1.0f) - 0.5f) * 0.2f + std::fabs(x) * 0.7f;
    const bool green = stem < 0.015f || (leaf < 0.12f * v && v > 0.1f);
    if (mask) return green ? Colour{0, 0, 0} : Colour{255, 255, 255};
    return green ? Colour{40, 200 - 80 * v, 60} : Colour{20, 60, 30};
  });
}

Image Bumps() {
  return Paint(256, 256, [](float u, float v) {
    return Colour{255, 255, 255} * (0.5f + 0.5f * std::sin(u * 2 * PI * 8) * std::sin(v * 2 * PI * 8));
  });
}

Image Portrait() {
  return Paint(128, 160, [](float u, float v) {
    const float du = (u - 0.5f) / 0.28f, dv = (v - 0.42f) / 0.3f;
    const float head = du * du + dv * dv;
    Colour c = Mix(Colour{60, 90, 70}, Colour{20, 40, 30}, v);
    if (head < 1) c = Colour{240, 200, 170} * (1.1f - 0.3f * head);
    if (v > 0.75f && std::fabs(u - 0.5f) < 0.35f) c = {40, 30, 80};
    return c;
  });
}

Image Lace(bool mask) {
  return Paint(128, 128, [mask](float u, float v) {
    const float a = std::sin(u * 2 * PI * 8) * std::sin(v * 2 * PI * 8);
    const float hole = std::sqrt(std::pow(u * 8 - std::floor(u * 8) - 0.5f, 2.0f) +
                                 std::pow(v * 8 - std::floor(v * 8) - 0.5f, 2.0f));
    const bool thread = hole > 0.3f || std::fabs(a) < 0.15f;
    if (mask) return thread ? Colour{30, 30, 30} : Colour{230, 230, 230};  // light lets the view through
    return thread ? Colour{255, 250, 240} : Colour{200, 190, 180};
  });
}

constexpr float ROOM_HEIGHT = 3.2f;

// A wall of the room from corner along the direction along, in upright strips between the cuts (in
// metres from the room's centre line), facing inward; its polygons carry surface 0.
void AddWallStrips(Mesh& room, Vec3 corner, Vec3 along, const std::vector<float>& cuts, Vec3 inward) {
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    const Vec3 a = corner + along * (cuts[i] - cuts.front()),
               b = corner + along * (cuts[i + 1] - cuts.front());
    const Vec3 up = {0, ROOM_HEIGHT, 0};
    AddFacing(room, {room.AddPoint(a), room.AddPoint(b), room.AddPoint(b + up), room.AddPoint(a + up)},
              inward);
  }
}

// The seat and the back in four lengths: whole, their long faces sorted behind the floor panels they
// stand on and the parquet showed over the seat's front.
Mesh Sofa() {
  Mesh sofa = MakePanelledBox({-1.6f, 0, -0.5f}, {1.6f, 0.45f, 0.5f}, {4, 1, 1});
  sofa.Append(MakePanelledBox({-1.6f, 0.45f, 0.25f}, {1.6f, 1.1f, 0.5f}, {4, 1, 1}));
  sofa.Append(MakeBox({-1.8f, 0, -0.5f}, {-1.6f, 0.75f, 0.5f}));
  sofa.Append(MakeBox({1.6f, 0, -0.5f}, {1.8f, 0.75f, 0.5f}));
  return sofa;
}

Mesh Lamp() {
  Mesh lamp = MakeLathe({{0, 0}, {0.25f, 0}, {0.05f, 0.1f}, {0.04f, 1.2f}, {0, 1.2f}}, 10);
  Mesh shade = MakeLathe({{0.35f, 1.1f}, {0.15f, 1.5f}}, 14);
  Mesh inner = shade;
  inner.FlipFaces();
  shade.Append(inner);  // seen from both sides
  shade.SetSurface(1);
  lamp.Append(shade);
  return lamp;
}

}  // namespace

void BuildKitschScene(ShowFiles& files) {
  LwoSurface wall = SmoothSurface("Wallpaper LGT_13", 255, 255, 255);
  wall.smoothAngle = 0.1f;
  wall.textures.push_back(ColourMap("Cubic Image Map",
                                    AddImage(files, "kitsch_wallpaper.tga", Wallpaper(), {true, false}),
                                    TEXTURE_AXIS_Z, {1.5f, 1.5f, 1.5f}));
  LwoSurface ceiling = FlatSurface("Ceiling", 255, 255, 255);
  ceiling.textures.push_back(ColourMap("Planar Image Map",
                                       AddImage(files, "kitsch_ceiling.tga", Ceiling(), {false, true}),
                                       TEXTURE_AXIS_Y, {1, 1, 1}));
  LwoSurface floor = SmoothSurface("Parquet", 255, 255, 255);
  floor.smoothAngle = 0.1f;
  floor.textures.push_back(ColourMap("Planar Image Map", AddImage(files, "kitsch_parquet.bmp", Parquet()),
                                     TEXTURE_AXIS_Y, {2, 1, 2}));
  LwoSurface glass = SmoothSurface("VaseGlass", 120, 200, 255);
  glass.transparency = 0.6f;
  glass.specular = 0.9f;
  glass.glossiness = 64;
  // Neither rasterizer keys out a colour: a transparency map clears the card round the fronds.
  LwoSurface fern;
  fern.name = "PlasticFern";
  LwoTexture fronds = ColourMap("Planar Image Map", AddImage(files, "kitsch_fern.jpg", Fern(false)),
                                TEXTURE_AXIS_Z, {1.2f, 1.6f, 1}, {0, 0.8f, 0});
  fronds.wrapU = fronds.wrapV = LWO_WRAP_CLAMP;
  LwoTexture frondMask = fronds;
  frondMask.role = TextureRole::TRANSPARENCY;
  frondMask.image = AddImage(files, "kitsch_fern_mask.jpg", Fern(true));
  fern.textures = {fronds, frondMask};
  LwoSurface kettle = SmoothSurface("CopperKettle", 255, 160, 90);
  kettle.reflectionImage = "d:\\devellop\\vrn_pics\\defaultevmap.jpg";
  LwoTexture bump = ColourMap("Planar Image Map", AddImage(files, "kitsch_bumps.jpg", Bumps()),
                              TEXTURE_AXIS_Z, {0.6f, 0.6f, 1});
  bump.role = TextureRole::BUMP;
  kettle.textures.push_back(bump);
  LwoSurface portrait;
  portrait.name = "PortraitNegative";
  portrait.textures.push_back(ColourMap("Planar Image Map",
                                        AddImage(files, "kitsch_portrait.jpg", Portrait()),
                                        TEXTURE_AXIS_Z | TEXTURE_NEGATIVE, {1.0f, 1.25f, 1}));
  portrait.textures.back().wrapU = portrait.textures.back().wrapV = LWO_WRAP_CLAMP;
  LwoSurface curtain;
  curtain.name = "LaceCurtain";
  LwoTexture laceColour = ColourMap("Planar Image Map", AddImage(files, "kitsch_lace.jpg", Lace(false)),
                                    TEXTURE_AXIS_Z, {2.0f, 2.4f, 1});
  laceColour.velocity = {0.002f, 0, 0};
  LwoTexture laceMask = laceColour;
  laceMask.role = TextureRole::TRANSPARENCY;
  laceMask.image = AddImage(files, "kitsch_lace_mask.jpg", Lace(true));
  curtain.textures = {laceColour, laceMask};
  LwoSurface sky = FlatSurface("WindowSky", 150, 200, 255);
  sky.luminosity = 1.0f;
  LwoSurface velvet = SmoothSurface("VelvetSofa", 190, 40, 90);
  LwoTexture crumple;
  crumple.type = "Crumple";
  crumple.size = {0.05f, 0.05f, 0.05f};
  velvet.textures.push_back(crumple);
  const LwoSurface brass = SmoothSurface("LampBrass LGT_1", 220, 180, 80);
  const LwoSurface pinkShade = SmoothSurface("PinkShade LGT_2", 255, 140, 200);
  const LwoSurface greenShade = SmoothSurface("GreenShade LGT_3", 120, 255, 140);
  const LwoSurface table = FlatSurface("TeakTable LGT_123", 110, 60, 30);

  LwsScene scene;
  scene.lastFrame = LAST_FRAME;
  // The floor and the ceiling in panels of a metre: one quad each mapped its texture affinely across the
  // frame (the ceiling's grid bent and swam) and lay cut by the near plane under the camera. The walls
  // in upright strips, so that none reaches round beside the camera; the strips behind the portrait and
  // the window are wider than they are, so that, keyed by their far corners, they still sort behind them.
  Mesh panels = MakePanelledBox({-5, 0, -5}, {5, ROOM_HEIGHT, 5}, 10);
  panels.FlipFaces();
  Mesh room;
  for (const MeshPolygon& polygon : panels.polygons) {
    const float y = panels.points[polygon.corners[0]].y;
    bool level = true;
    for (uint16_t corner : polygon.corners) level = level && panels.points[corner].y == y;
    if (!level) continue;
    std::vector<uint16_t> corners;
    for (uint16_t corner : polygon.corners) corners.push_back(room.AddPoint(panels.points[corner]));
    room.AddPolygon(corners, y == 0 ? 1 : 2);  // the floor, the ceiling
  }
  const std::vector<float> plainCuts = {-5, -3, -1, 1, 3, 5}, framedCuts = {-5, -3, -1.5f, 1.5f, 3, 5};
  AddWallStrips(room, {-5, 0, 5}, {1, 0, 0}, plainCuts, {0, 0, -1});   // behind the portrait
  AddWallStrips(room, {5, 0, -5}, {-1, 0, 0}, plainCuts, {0, 0, 1});   // the door side
  AddWallStrips(room, {-5, 0, -5}, {0, 0, 1}, framedCuts, {1, 0, 0});  // behind the window
  AddWallStrips(room, {5, 0, 5}, {0, 0, -1}, plainCuts, {-1, 0, 0});
  LwsObject roomObject;
  roomObject.file = AddObject(files, "kitsch/room", room, {wall, floor, ceiling});
  scene.Add(roomObject);
  LwsObject sofa;
  sofa.file = AddObject(files, "kitsch/sofa", Sofa(), {velvet});
  sofa.motion = Still({0, 0, 3.8, 180, 0, 0});
  scene.Add(sofa);
  LwsObject coffeeTable;
  coffeeTable.file =
      AddObject(files, "kitsch/table", MakeBox({-0.8f, 0.35f, -0.5f}, {0.8f, 0.45f, 0.5f}), {table});
  coffeeTable.motion = Still({0, 0, 2});
  scene.Add(coffeeTable);
  LwsObject vase;
  vase.file = AddObject(
      files, "kitsch/vase",
      MakeLathe({{0, 0}, {0.12f, 0}, {0.2f, 0.15f}, {0.08f, 0.4f}, {0.12f, 0.5f}, {0, 0.5f}}, 14), {glass});
  vase.motion = Still({0.3, 0.45, 2});
  scene.Add(vase);
  LwsObject kettleObject;
  Mesh kettleMesh = MakeSphere(0.22f, 16, 10);
  kettleMesh.Scale({1, 0.8f, 1});
  kettleObject.file = AddObject(files, "kitsch/kettle", kettleMesh, {kettle});
  kettleObject.motion = Motion({{0, {-0.35, 0.63, 2, 0, 0, 0}}, {LAST_FRAME, {-0.35, 0.63, 2, 360, 0, 0}}});
  scene.Add(kettleObject);
  LwsObject plant;
  Mesh card = MakeQuad(1.2f, 1.6f);
  card.Translate({0, 0.8f, 0});
  Mesh back = card;
  back.FlipFaces();
  card.Append(back);
  plant.file = AddObject(files, "kitsch/fern", card, {fern});
  plant.motion = Still({-3.6, 0, 3.6, 30, 0, 0});
  scene.Add(plant);
  LwsObject picture;
  picture.file = AddObject(files, "kitsch/portrait", MakeQuad(1.0f, 1.25f), {portrait});
  picture.motion = Still({0, 1.9, 4.95});
  scene.Add(picture);
  // A bright window behind the lace, so its holes and threads stand out against the daylight.
  LwsObject window;
  window.file = AddObject(files, "kitsch/window", MakeQuad(2.2f, 2.6f), {sky});
  window.motion = Still({-4.94, 1.6, 0, -90, 0, 0});
  scene.Add(window);
  LwsObject lace;
  lace.file = AddObject(files, "kitsch/curtain", MakeQuad(2.0f, 2.4f), {curtain});
  lace.motion = Still({-4.9, 1.6, 0, -90, 0, 0});
  scene.Add(lace);
  for (int i = 0; i < 2; ++i) {
    LwsObject lamp;
    lamp.file = AddObject(files, i ? "kitsch/lamp_green" : "kitsch/lamp_pink", Lamp(),
                          {brass, i ? greenShade : pinkShade});
    lamp.motion = Still({i ? 2.6 : -2.6, 0, 4.2});
    scene.Add(lamp);
  }

  scene.ambientIntensity = OnTheBars(0.3, 0.7, 0, BAR, 10, LAST_FRAME);
  LwsLight ceilingLight;
  ceilingLight.name = "CeilingLight";
  ceilingLight.type = LIGHT_POINT;
  ceilingLight.red = 255, ceilingLight.green = 240, ceilingLight.blue = 220;
  ceilingLight.intensity = 0.9;
  ceilingLight.motion = Still({0, 3, 0});
  scene.lights.push_back(ceilingLight);
  LwsLight pink;
  pink.name = "PinkLamp";
  pink.type = LIGHT_POINT;
  pink.red = 255, pink.green = 100, pink.blue = 180;
  // Flickers up on every bar, strongly enough to throw a pink pool on the parquet under it.
  pink.intensity = OnTheBars(0.4, 2.5, 2.5, BAR, 25, LAST_FRAME);
  pink.range = 6.0;
  pink.motion = Still({-2.6, 1.3, 4.2});
  scene.lights.push_back(pink);
  LwsLight green;
  green.name = "GreenLamp";
  green.type = LIGHT_POINT;
  green.red = 100, green.green = 255, green.blue = 120;
  green.intensity = 1.2;
  green.range = 6.0;
  green.motion = Still({2.6, 1.3, 4.2});
  scene.lights.push_back(green);

  // Round the room, up to the portrait, face to face with the lace at the window, held still there
  // for a second so that the lace's drift shows against its frame, down to the table. The round starts
  // in the middle of the room, where sofa, lamps and portrait fill the frame: from the far corners they
  // stood small at the end of a wide floor for the first seven seconds.
  scene.camera.motion = Motion({{0, {-2.8, 1.7, -1.2, 32, 6, 0}},
                                {100, {2.4, 1.5, -1.0, -32, 6, 0}},
                                {175, {1.0, 1.6, -1.0, -10, -3, 0}},
                                {228, {-1.2, 1.6, 0.2, -90, 0, 0}, 0, 1.0},
                                {252, {-1.2, 1.6, 0.2, -90, 0, 0}, 0, 1.0},
                                {300, {-1.0, 1.4, 0.8, -60, 8, 0}},
                                {LAST_FRAME, {0.5, 1.1, 0.3, 0, 25, 0}}});
  scene.camera.zoom = 1.5;
  AddScene(files, "d:/lumavo/6_HOUSEofTHEkitCH.lws", scene);
}

}  // namespace show
