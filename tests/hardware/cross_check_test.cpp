// The two rasterizers side by side: generated frames of every surface kind drawn by the software fillers
// and by the hardware device must agree to at least 30 dB PSNR. Differences by design, named per kind:
//   - the device filters stages 0 and 1 bilinearly where the fillers sample the nearest texel (the
//     textures here are smooth, as photographs are);
//   - the device interpolates affine-mapped textures with perspective, so the affine kinds keep one
//     depth per polygon;
//   - the software path has no highlight pass: its reference adds each polygon's specular with its own
//     additive Gouraud filler right after the polygon;
//   - the device interpolates a fan triangle by triangle, the fillers across the whole polygon: they agree
//     when the corners' values lie in one plane, as those of a projected planar polygon do, so the quads
//     here are planar in colour and, for the perspective kinds, projected rectangles in space;
//   - opaque polygons meet in the depth buffer on the device and in painter's order in the fillers: the
//     slanted rectangles of the perspective kinds lie side by side, and the depths of the others lie at
//     least ten units apart (a highlight is drawn one unit in front of its polygon and shows through a
//     polygon less than that in front).

#include <algorithm>
#include <cmath>
#include <random>

#include "driver/hardware_services.h"
#include "images/mul_table.h"
#include "raster/draw_frame.h"
#include "raster/filler_choice.h"
#include "raster/fillers.h"
#include "raster/offscreen_target.h"
#include "tests/hardware/hardware_fixture.h"

namespace {

constexpr int32_t W = 320, H = 240;
constexpr uint32_t FOG_COLOUR = Rgb(90, 110, 140);

struct Kind {
  const char* name;
  uint32_t flags, options;
  float transparency;
  bool perspective = false;  // depth varies across each polygon
  bool fog = false;
  bool highlight = false;
};

double Psnr(const uint32_t* a, const uint32_t* b, size_t count) {
  double sum = 0;
  for (size_t i = 0; i < count; ++i)
    for (int shift : {0, 8, 16}) {
      const double d = double((a[i] >> shift) & 0xFF) - double((b[i] >> shift) & 0xFF);
      sum += d * d;
    }
  const double mse = sum / (3.0 * count);
  return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// A smooth texture, the same texels for both paths.
uint32_t TexelAt(uint32_t u, uint32_t v, int which) {
  const double a = std::sin((u + 17 * which) * 3.14159 / 128.0),
               b = std::cos((v + 5 * which) * 3.14159 / 96.0);
  return Rgb(uint32_t(128 + 100 * a), uint32_t(128 + 90 * b), uint32_t(128 + 60 * a * b));
}
uint8_t TransmissionAt(uint32_t u, uint32_t v) {
  return uint8_t(128 + 120 * std::sin(u * 3.14159 / 128.0) * std::cos(v * 3.14159 / 128.0));
}

class CrossCheck : public HardwareTest, public testing::WithParamInterface<Kind> {
 protected:
  CrossCheck() : HardwareTest(W, H), softwareFrame(W, H) {
    softwareFrame.Attach(softwareTarget);
    software.mode = RENDER_SOFTWARE;
    software.rasterTarget = &softwareTarget;
    software.frameTarget = &softwareFrame;
    software.frameDrawer = &softwareDrawer;
    software.maxPolygons = 300;
    software.maxCorners = 3000;
    software.AllocateBuffers(1);
    software.currentScene = &scene;
    scene.fogStart.value = 40.0f;
    scene.fogEnd.value = 220.0f;
    scene.fogColour = FOG_COLOUR;
    scene.clipTop = 0;
    scene.clipBottom = 480;
  }
  ~CrossCheck() override {
    for (int i = 0; i < 3; ++i) hardwareMaps[i].Release();
    softwareTarget.FreeDepthBuffer();
  }

  void SetUp() override {
    HardwareTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(Start()) << errorText;
    // Stage maps 0 (colour), 1 (environment) and 3 (transparency), 256 x 256 for both paths.
    for (int i = 0; i < 3; ++i) {
      texels[i].resize(256 * 256);
      for (uint32_t v = 0; v < 256; ++v)
        for (uint32_t u = 0; u < 256; ++u) texels[i][v * 256 + u] = i == 2 ? 0 : TexelAt(u, v, i);
      for (TexMap* m : {&softwareMaps[i], &hardwareMaps[i]}) m->width = m->height = m->rowLength = 256;
      softwareMaps[i].texels = texels[i].data();
      hardwareMaps[i].texels = new uint32_t[256 * 256];
      std::copy(texels[i].begin(), texels[i].end(), hardwareMaps[i].texels);
    }
    transmission.resize(256 * 256);
    opacity.resize(256 * 256);
    for (uint32_t v = 0; v < 256; ++v)
      for (uint32_t u = 0; u < 256; ++u) {
        transmission[v * 256 + u] = TransmissionAt(u, v);
        opacity[v * 256 + u] = uint8_t(255 - TransmissionAt(u, v));
      }
    softwareMaps[2].transmission = transmission.data();
    softwareMaps[2].opacity = opacity.data();
    hardwareMaps[2].transmission = new uint8_t[256 * 256];
    std::copy(transmission.begin(), transmission.end(), hardwareMaps[2].transmission);
    for (TexMap& m : hardwareMaps) ASSERT_TRUE(m.Upload(&services));
  }

  Surface& SurfaceFor(const Kind& kind, bool hardware, uint32_t colour) {
    Surface& s = SurfaceWith(kind.flags, colour, kind.options);
    TexMap* maps = hardware ? hardwareMaps : softwareMaps;
    s.stageMap[STAGE_COLOUR] = &maps[0];
    s.stageMap[STAGE_ENVIRONMENT] = &maps[1];
    s.stageMap[STAGE_TRANSPARENCY] = &maps[2];
    s.wrapU[0] = s.wrapV[0] = WRAP_REPEAT;
    return s;
  }

  // The same polygons into both renderers: an opaque Gouraud floor, then a grid of the kind's quads.
  void QueueScene(const Kind& kind, uint32_t seed) {
    std::mt19937 random(seed);
    auto uniform = [&](float low, float high) {
      return std::uniform_real_distribution<float>(low, high)(random);
    };
    Surface* floors[2] = {&SurfaceWith(SURF_GOURAUD), &SurfaceWith(SURF_GOURAUD)};
    const uint32_t colour = Rgb(200, 120, 60);
    Surface* kinds[2] = {&SurfaceFor(kind, false, colour), &SurfaceFor(kind, true, colour)};
    struct Quad {
      float x[4], y[4], z[4];
      uint32_t colours[4], specular;
      float transparency;
      bool floor;
    };
    // Colours planar in the screen: a base and a gradient per channel, kept inside 0..255.
    auto planarColours = [&](Quad& q) {
      float base[3], dx[3], dy[3];
      for (int c = 0; c < 3; ++c) {
        base[c] = uniform(60, 190);
        dx[c] = uniform(-0.25f, 0.25f);
        dy[c] = uniform(-0.25f, 0.25f);
      }
      for (int v = 0; v < 4; ++v) {
        uint32_t channel[3];
        for (int c = 0; c < 3; ++c)
          channel[c] = uint32_t(
              std::clamp(base[c] + dx[c] * (q.x[v] - W / 2) + dy[c] * (q.y[v] - H / 2), 0.0f, 255.0f));
        q.colours[v] = Rgb(channel[0], channel[1], channel[2]);
      }
    };
    auto rectangle = [](Quad& q, float x0, float y0, float x1, float y1, float z) {
      const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
      for (int v = 0; v < 4; ++v) q.x[v] = xs[v], q.y[v] = ys[v], q.z[v] = z;
    };
    std::vector<Quad> quads;
    Quad floor{};
    rectangle(floor, 0, 0, float(W), float(H), 230);
    floor.floor = true;
    planarColours(floor);
    quads.push_back(floor);
    std::vector<float> depths;
    for (int i = 0; i < 12; ++i) depths.push_back(30.0f + 14.0f * float(i));
    std::shuffle(depths.begin(), depths.end(), random);
    for (int i = 0; i < 12; ++i) {
      Quad q{};
      float x0 = uniform(-20, W - 60), y0 = uniform(-20, H - 50);
      float x1 = x0 + uniform(50, 140), y1 = y0 + uniform(40, 110);
      const float z = depths[i];
      if (kind.perspective) {  // a 4 x 3 grid of cells, one rectangle inside each
        const float cellW = W / 4.0f, cellH = H / 3.0f;
        x0 = (i % 4) * cellW + uniform(2, 10);
        y0 = (i / 4) * cellH + uniform(2, 10);
        x1 = x0 + uniform(0.5f, 0.8f) * cellW;
        y1 = y0 + uniform(0.5f, 0.8f) * cellH;
      }
      if (kind.perspective) {
        // A rectangle in space turning away to the right, seen by a camera of focal length 200.
        // (projected about the cell's corner, so that it stays in its cell)
        const float depthStep = uniform(0.2f, 1.0f);
        const float worldX[4] = {0, x1 - x0, x1 - x0, 0}, worldY[4] = {0, 0, y1 - y0, y1 - y0};
        for (int v = 0; v < 4; ++v) {
          q.z[v] = z + depthStep * worldX[v];
          q.x[v] = x0 + z * worldX[v] / q.z[v];
          q.y[v] = y0 + z * worldY[v] / q.z[v];
        }
      } else {
        rectangle(q, x0, y0, x1, y1, z);
      }
      planarColours(q);
      q.specular = kind.highlight ? Grey(uint32_t(uniform(20, 90))) : 0;
      q.transparency = kind.transparency;
      quads.push_back(q);
    }
    for (int path = 0; path < 2; ++path) {
      Renderer& r = path ? renderer : software;
      for (const Quad& q : quads) {
        ScreenPolygon& p = *r.polygonCursor;
        p = ScreenPolygon{
            4, nullptr, q.floor ? floors[path] : kinds[path], q.transparency, r.vertexCursor, colour};
        for (int c = 0; c < 4; ++c) {
          ScreenVertex v{};
          v.x = q.x[c];
          v.y = q.y[c];
          v.z = q.z[c];
          v.colour = q.colours[c];
          v.specular = q.specular;
          for (int stage = 0; stage < 4; ++stage) {
            v.u[stage] = (c == 1 || c == 2 ? 1.3f : 0.1f) + 0.05f * stage;
            v.v[stage] = (c >= 2 ? 1.1f : 0.2f) - 0.03f * stage;
          }
          r.vertexCursor[c] = v;
        }
        r.CommitStaged(4);
        const bool blended = q.transparency > 0 || (p.surface->renderFlags & (SURF_ADDITIVE | SURF_TRANSMAP));
        float depth = 0;
        for (float z : q.z) depth = std::max(depth, z);
        r.QueuePolygon(depth, blended);
      }
    }
  }

  // The software path's highlight reference: far to near, each polygon followed by its specular added.
  void DrawSoftwareWithHighlights() {
    software.SortQueue();
    for (const SortEntry* entry = software.sortBuffer[0] + software.polygonCount;
         entry-- != software.sortBuffer[0];) {
      const ScreenPolygon& p = software.polygonPool[entry->polygon];
      DrawPolygonSoftware(p, softwareTarget);
      if (!(p.surface->options & SURFOPT_HIGHLIGHT)) continue;
      ScreenPolygon specular = p;
      std::vector<ScreenVertex> vertices(p.vertices, p.vertices + p.vertexCount);
      for (ScreenVertex& v : vertices) v.colour = v.specular;
      specular.vertices = vertices.data();
      FillGouraudAdd(specular, softwareTarget);
    }
    software.ResetQueue();
  }

  OffscreenTarget softwareFrame;
  SoftwareFrameDrawer softwareDrawer;
  RasterTarget softwareTarget;
  Renderer software;
  std::vector<uint32_t> texels[3];
  std::vector<uint8_t> transmission, opacity;
  TexMap softwareMaps[3], hardwareMaps[3];
};

TEST_P(CrossCheck, BothRasterizersAgree) {
  const Kind& kind = GetParam();
  if (kind.fog) {
    ASSERT_TRUE(softwareTarget.AllocateDepthBuffer());
    software.fogEnabled = true;
    renderer.fogEnabled = SwitchOnHardwareFog(display, FOG_COLOUR);
  }
  std::vector<uint32_t> hardwarePixels(size_t(W) * H), softwarePixels(size_t(W) * H);
  for (uint32_t frame = 0; frame < 4; ++frame) {
    SCOPED_TRACE(frame);
    const uint32_t seed = 1000 + frame;
    renderer.clearColour = software.clearColour = Rgb(0, 0, 0);
    software.BeginFrame(true);
    renderer.BeginFrame(true);
    QueueScene(kind, seed);
    if (kind.highlight)
      DrawSoftwareWithHighlights();
    else
      software.DrawFrame();
    HardwareTest::DrawFrame();
    for (int32_t y = 0; y < H; ++y)
      for (int32_t x = 0; x < W; ++x) {
        hardwarePixels[size_t(y) * W + x] = Pixel(x, y);
        softwarePixels[size_t(y) * W + x] = softwareFrame.Pixel(x, y) & 0xFFFFFF;
      }
    const double psnr = Psnr(hardwarePixels.data(), softwarePixels.data(), hardwarePixels.size());
    RecordProperty(std::string("psnr") + std::to_string(frame), std::to_string(psnr));
    EXPECT_GE(psnr, 30.0) << kind.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    SurfaceKinds, CrossCheck,
    testing::Values(Kind{"Flat", SURF_SOLID, 0, 0.0f},
                    Kind{"PolygonColour", SURF_SOLID | SURF_POLYCOLOUR, 0, 0.0f},
                    Kind{"Gouraud", SURF_GOURAUD, 0, 0.0f}, Kind{"Textured", SURF_TEX0, 0, 0.0f},
                    Kind{"TexturedGouraud", SURF_TEX0 | SURF_GOURAUD, 0, 0.0f},
                    Kind{"Perspective", SURF_TEX0 | SURF_PERSPECTIVE, 0, 0.0f, true},
                    Kind{"PerspectiveGouraud", SURF_TEX0 | SURF_PERSPECTIVE | SURF_GOURAUD, 0, 0.0f, true},
                    Kind{"Additive", SURF_TEX0 | SURF_ADDITIVE, 0, 0.0f},
                    Kind{"AdditiveTransparent", SURF_TEX0 | SURF_ADDITIVE, 0, 0.25f},
                    Kind{"Transparent", SURF_SOLID, 0, 0.4f}, Kind{"TransparentTexture", SURF_TEX0, 0, 0.6f},
                    Kind{"TransparencyMap", SURF_TRANSMAP, 0, 0.0f},
                    Kind{"EnvironmentMap", SURF_TEX1 | SURF_GOURAUD, 0, 0.0f},
                    Kind{"Highlights", SURF_GOURAUD, SURFOPT_HIGHLIGHT, 0.0f, false, false, true},
                    Kind{"Fog", SURF_GOURAUD, 0, 0.0f, false, true},
                    Kind{"FogTextured", SURF_TEX0, 0, 0.0f, false, true}),
    [](const testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

}  // namespace
