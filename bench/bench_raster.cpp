// Fill rates of the software fillers, each next to a plain fill of the same pixels in the same run, with
// the vector span functions (name/vector) and pixel by pixel (name/plain); the frame clear and the
// fog pass against memset of the same buffer; and the cost of the sort and of a whole software frame
// of many small polygons.
//
// Items are pixels (fillers) or queue entries (sort, frame): items_per_second / 1e6 is megapixels per
// second for the fillers.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "content/scene.h"
#include "content/surface.h"
#include "engine/raster_target.h"
#include "engine/renderer.h"
#include "images/mul_table.h"
#include "images/tex_map.h"
#include "raster/draw_frame.h"
#include "raster/fillers.h"
#include "raster/fog.h"
#include "raster/offscreen_target.h"
#include "raster/span_kernels.h"

namespace {

// Owns the arrays that its map points into, so the map is usable only as long as the vectors keep
// their storage.
struct Texture {
  std::vector<uint32_t> texels;
  std::vector<uint8_t> opacity, transmission;
  std::vector<uint32_t> rowStart;
  std::vector<uint16_t> offsets;
  TexMap map;
};

// A 256 x 256 pattern, usable both wrapped and through a row table.
Texture& Pattern() {
  // The map's pointers survive the return because moving a vector hands over its storage. A copied
  // Texture would have a map that still points into the original.
  static Texture texture = [] {
    Texture t;
    t.texels.resize(256 * 256);
    t.opacity.resize(256 * 256);
    t.transmission.resize(256 * 256);
    // One entry for each of the 256 rows and one more for the end of the last, which is 65 536.
    t.rowStart.resize(257);
    t.offsets.resize(256 * 256);
    for (uint32_t i = 0; i < 256 * 256; ++i) {
      // The product wraps at 32 bits and the mask keeps the low 24: texel 1 is 0x3779B1.
      t.texels[i] = (i * 2654435761u) & 0xFFFFFF;
      t.offsets[i] = static_cast<uint16_t>((i * 40503u) >> 4);
      // The low byte of i is the column and the next one the row, so this is column XOR row:
      // column 3 of row 5 gives 6 and an opacity of 249. The two always add up to 255.
      t.transmission[i] = static_cast<uint8_t>(i ^ (i >> 8));
      t.opacity[i] = static_cast<uint8_t>(255 - t.transmission[i]);
    }
    for (uint32_t i = 0; i <= 256; ++i) t.rowStart[i] = i * 256;
    t.map.width = t.map.height = t.map.rowLength = 256;
    t.map.texels = t.texels.data();
    t.map.opacity = t.opacity.data();
    t.map.transmission = t.transmission.data();
    t.map.rowStart = t.rowStart.data();
    t.map.offsets = t.offsets.data();
    return t;
  }();
  return texture;
}

using Filler = std::function<void(const ScreenPolygon&, const RasterTarget&)>;

// A filler under the name that starts its benchmarks' names, with whatever it needs beyond polygon
// and target already bound.
struct Family {
  const char* name;
  Filler fill;
};

// Selects a texture, the polygon's colour and additive drawing together for FillGeneral. FillRate
// also hangs this surface on the polygon it passes to every other filler.
Surface& GeneralSurface() {
  static Surface surface = [] {
    Surface s;
    s.renderFlags = SURF_TEX0 | SURF_POLYCOLOUR | SURF_ADDITIVE;
    s.stageMap[0] = &Pattern().map;
    return s;
  }();
  return surface;
}

std::vector<Family> Families() {
  // The lambdas capture a reference to the static pattern's map, not to a local object, so they
  // stay valid in the registered benchmarks long after this function has returned.
  const TexMap& map = Pattern().map;
  return {
      {"FillFlat", [](const ScreenPolygon& p, const RasterTarget& t) { FillFlat(p, 0x336699, t); }},
      {"FillFlatBlend", [](const ScreenPolygon& p, const RasterTarget& t) { FillFlatBlend(p, 0x336699, t); }},
      {"FillGouraud", FillGouraud},
      {"FillGouraudBlend", FillGouraudBlend},
      {"FillGouraudAdd", FillGouraudAdd},
      {"FillTex", [&map](const ScreenPolygon& p, const RasterTarget& t) { FillTex(p, map, t, 0); }},
      {"FillTexBlend", [&map](const ScreenPolygon& p, const RasterTarget& t) { FillTexBlend(p, map, t, 0); }},
      {"FillTexAdd", [&map](const ScreenPolygon& p, const RasterTarget& t) { FillTexAdd(p, map, t, 0); }},
      {"FillTexAddBlend",
       [&map](const ScreenPolygon& p, const RasterTarget& t) { FillTexAddBlend(p, map, t, 0); }},
      {"FillTexModColour",
       [&map](const ScreenPolygon& p, const RasterTarget& t) { FillTexModColour(p, map, 0x808080, t, 0); }},
      {"FillTexGouraud",
       [&map](const ScreenPolygon& p, const RasterTarget& t) { FillTexGouraud(p, map, t, 0); }},
      {"FillTexOffset",
       [&map](const ScreenPolygon& p, const RasterTarget& t) { FillTexOffset(p, map, map, t); }},
      {"FillTexPersp", [&map](const ScreenPolygon& p, const RasterTarget& t) { FillTexPersp(p, map, t, 0); }},
      {"FillTexPerspAdd",
       [&map](const ScreenPolygon& p, const RasterTarget& t) { FillTexPerspAdd(p, map, t, 0); }},
      {"FillTexPerspGouraud",
       [&map](const ScreenPolygon& p, const RasterTarget& t) { FillTexPerspGouraud(p, map, t, 0); }},
      {"FillBigTex", [&map](const ScreenPolygon& p, const RasterTarget& t) { FillBigTex(p, map, t, 0); }},
      {"FillBigTexAdd",
       [&map](const ScreenPolygon& p, const RasterTarget& t) { FillBigTexAdd(p, map, t, 0); }},
      {"FillBigTexPersp",
       [&map](const ScreenPolygon& p, const RasterTarget& t) { FillBigTexPersp(p, map, t, 0); }},
      {"FillTransMap",
       [&map](const ScreenPolygon& p, const RasterTarget& t) { FillTransMap(p, 0x336699, map, t); }},
      {"FillTexTransMap",
       [&map](const ScreenPolygon& p, const RasterTarget& t) { FillTexTransMap(p, map, map, t, 0); }},
      {"FillBigTransMap",
       [&map](const ScreenPolygon& p, const RasterTarget& t) { FillBigTransMap(p, 0x336699, map, t); }},
      {"FillGeneral",
       [](const ScreenPolygon& p, const RasterTarget& t) { FillGeneral(p, GeneralSurface(), t); }},
  };
}

// A width x height quad at the frame's top left, the whole texture across it in every coordinate set,
// depth rising to the right for the perspective fillers, half transparent for the blending ones.
std::vector<ScreenVertex> Quad(float width, float height) {
  // Corners run clockwise from the top left. The right-hand ones have depth 3 against 1 on the
  // left, so a perspective filler has a real division to do along each span.
  std::vector<ScreenVertex> v(4);
  const float x[4] = {0, width, width, 0}, y[4] = {0, 0, height, height}, u[4] = {0, 1, 1, 0},
              vv[4] = {0, 0, 1, 1}, z[4] = {1, 3, 3, 1};
  const uint32_t colour[4] = {0x102030, 0xF0E0D0, 0x8090A0, 0x405060};
  for (int i = 0; i < 4; ++i) {
    v[i] = ScreenVertex{x[i], y[i], z[i], colour[i], 0, {}, {}};
    // Every coordinate set gets the same values, so a filler covers the same part of the texture
    // whichever set it reads.
    std::fill(std::begin(v[i].u), std::end(v[i].u), u[i]);
    std::fill(std::begin(v[i].v), std::end(v[i].v), vv[i]);
  }
  return v;
}

struct Frame {
  OffscreenTarget frame;
  RasterTarget target;
  // Attach ties the target to the frame's pixels, so the two are kept together and live equally
  // long.
  Frame(int32_t width, int32_t height) : frame(width, height) { frame.Attach(target); }
};

void FillRate(benchmark::State& state, const Filler& fill, bool vector, int32_t width, int32_t height,
              int32_t frameWidth, int32_t frameHeight) {
  BuildMulTable();
  // The choice of span functions outlasts this call, so it is set back to the vector ones at the
  // end; otherwise a plain run would slow down whatever runs next.
  UseVectorKernels(vector);
  Frame f(frameWidth, frameHeight);
  std::vector<ScreenVertex> vertices = Quad(static_cast<float>(width), static_cast<float>(height));
  // The polygon only points at the vertices, which have to outlive the loop. Its transparency of
  // 0.5 and its colour matter just to the fillers that use them.
  const ScreenPolygon polygon{4, nullptr, &GeneralSurface(), 0.5f, vertices.data(), 0x80C0FF};
  for (auto _ : state) {
    fill(polygon, f.target);
    // Makes the compiler treat the pixels as read, so that repeated fills of the same memory are
    // not optimised away.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * width * height);
  UseVectorKernels(true);
}

// The same pixels written row by row with std::fill_n: the floor a filler is measured against.
void PlainFill(benchmark::State& state, int32_t width, int32_t height, int32_t frameWidth,
               int32_t frameHeight) {
  Frame f(frameWidth, frameHeight);
  uint32_t colour = 0;
  for (auto _ : state) {
    ++colour;
    // The pitch is added to the pixel pointer directly, so it counts elements and not bytes, and
    // it may differ from the width being filled.
    for (int32_t y = 0; y < height; ++y) std::fill_n(f.frame.pixels() + y * f.frame.pitch(), width, colour);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * width * height);
}

// The area to fill and the frame around it, kept apart so that a small quad can be drawn in a
// larger frame, where its rows are not contiguous.
struct Size {
  const char* name;
  int32_t width, height, frameWidth, frameHeight;
};
// The strip has 6000 pixels in 300 spans of 20, quad64 has 4096 in 64 spans of 64; comparing them
// shows what starting a span costs.
constexpr Size SIZES[] = {
    {"quad64", 64, 64, 640, 480},
    {"strip20", 20, 300, 640, 480},  // short spans, as in a detailed scene
    {"quad256", 256, 256, 640, 480},
    {"screen640x480", 640, 480, 640, 480},
    {"screen1920x1080", 1920, 1080, 1920, 1080},
};

// Runs during static initialisation, before main, because the names are put together at run time.
// Each size gets one plain fill and 22 fillers in two variants, 45 benchmarks, with names such as
// FillTex/quad64/vector. The pattern and the general surface are function-local statics, so they
// are built when first needed, whatever the order of initialisation.
const bool FILL_RATES_REGISTERED = [] {
  for (const Size& size : SIZES) {
    benchmark::RegisterBenchmark((std::string("PlainFill/") + size.name).c_str(), PlainFill, size.width,
                                 size.height, size.frameWidth, size.frameHeight);
    for (const Family& family : Families())
      for (const bool vector : {false, true})
        benchmark::RegisterBenchmark(
            (std::string(family.name) + "/" + size.name + (vector ? "/vector" : "/plain")).c_str(), FillRate,
            family.fill, vector, size.width, size.height, size.frameWidth, size.frameHeight);
  }
  return true;
}();

// The frame clear of a width x height frame (items: pixels), with the vector fill or pixel by pixel,
// against memset of the same bytes.
void FrameClear(benchmark::State& state, bool vector) {
  OffscreenTarget frame(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
  RasterTarget target;
  frame.Attach(target);
  UseVectorKernels(vector);
  uint32_t colour = 0x102030;
  for (auto _ : state) {
    // The colour changes with every clear, so a frame never receives the value it already holds.
    frame.BeginFrame(true, ++colour, target);
    benchmark::ClobberMemory();
  }
  UseVectorKernels(true);
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

void Memset(benchmark::State& state) {
  std::vector<uint32_t> pixels(static_cast<size_t>(state.range(0) * state.range(1)));
  int value = 0;
  for (auto _ : state) {
    // The increment comes before the mask, so the byte runs 1, 2, up to 255, then 0 and round
    // again. A 1920 x 1080 frame is 8 294 400 bytes.
    std::memset(pixels.data(), ++value & 0xFF, pixels.size() * sizeof(uint32_t));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

// The fog pass over a frame whose depths run from before the fog's start to beyond its end.
void FogPass(benchmark::State& state, bool vector) {
  BuildMulTable();
  const auto width = static_cast<int32_t>(state.range(0)), height = static_cast<int32_t>(state.range(1));
  Frame f(width, height);
  // Allocated once the target is attached to its frame, and freed below after the last pass.
  f.target.AllocateDepthBuffer();
  // Depths cover 0 to 299 against a fog from 50 to 250, so all three cases occur: 0 to 49 lie
  // before the fog, 250 and more at or past its end, and the rest, about two thirds, in between.
  // They change from pixel to pixel, so a span seldom has a uniform depth.
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) f.target.depthBuffer[y * width + x] = (x * 7 + y * 3) % 300;
  Scene scene;
  scene.clipTop = 0;
  scene.clipBottom = 480;
  scene.fogStart.value = 50.0f;
  scene.fogEnd.value = 250.0f;
  scene.fogColour = 0x405060;
  UseVectorKernels(vector);
  for (auto _ : state) {
    ApplyFog(FogOf(scene), f.target);
    benchmark::ClobberMemory();
  }
  UseVectorKernels(true);
  f.target.FreeDepthBuffer();
  state.SetItemsProcessed(state.iterations() * width * height);
}

// Registered before main like the fill rates. The two numbers in Args reach the functions as
// state.range(0) and state.range(1), the frame's width and height.
const bool CLEARS_REGISTERED = [] {
  for (const bool vector : {false, true}) {
    const char* kind = vector ? "vector" : "plain";
    benchmark::RegisterBenchmark((std::string("FrameClear/") + kind).c_str(), FrameClear, vector)
        ->Args({1920, 1080})
        ->Args({3840, 2160});
    benchmark::RegisterBenchmark((std::string("FogPass/") + kind).c_str(), FogPass, vector)
        ->Args({1920, 1080})
        ->Args({3840, 2160});
  }
  benchmark::RegisterBenchmark("Memset", Memset)->Args({1920, 1080})->Args({3840, 2160});
  return true;
}();

// A queue of `count` small polygons (8 x 8 pixel quads, flat or textured) scattered over 640 x 480.
struct SmallPolygonQueue {
  // Target, drawer, scene and surfaces are members because the renderer and the queued polygons
  // keep pointers to them; they have to live as long as the queue is drawn.
  Frame frame{640, 480};
  SoftwareFrameDrawer drawer;
  Renderer renderer;
  Scene scene;
  Surface flat, textured;
  std::vector<SortEntry> entries;

  explicit SmallPolygonQueue(uint32_t count) {
    BuildMulTable();
    flat.renderFlags = SURF_SOLID;
    textured.renderFlags = SURF_TEX0;
    textured.stageMap[0] = &Pattern().map;
    scene.keyScale = 256.0f;
    renderer.currentScene = &scene;
    renderer.rasterTarget = &frame.target;
    renderer.frameTarget = &frame.frame;
    renderer.frameDrawer = &drawer;
    // The limits are multiplied by the same divisor that is handed to AllocateBuffers, so pools
    // reduced by it still have room for all the polygons and their four corners each.
    renderer.maxPolygons = count * POOL_DIVISOR;
    renderer.maxCorners = 4 * count * POOL_DIVISOR;
    renderer.AllocateBuffers(POOL_DIVISOR);
    // The seed is fixed and the numbers are reduced with a plain modulus, not a library
    // distribution, so the queue is the same with every standard library.
    std::mt19937 random(1);
    for (uint32_t i = 0; i < count; ++i) {
      // The position stays below 632 and 472, so a quad of 8 pixels ends within 640 x 480.
      const float x = static_cast<float>(random() % 632), y = static_cast<float>(random() % 472);
      // Depths run from 1.0 to 1000.9 in steps of 0.1, in random order, which gives the sort real
      // work and some equal depths.
      const float depth = 1.0f + static_cast<float>(random() % 10000) * 0.1f;
      ScreenPolygon& polygon = *renderer.polygonCursor;
      // Even polygons are flat and odd ones textured, so the surface can change at every step of
      // the sorted queue. The vertex address is taken before CommitStaged, as the corners are
      // written there next.
      polygon = ScreenPolygon{4, nullptr, (i & 1) ? &textured : &flat, 0.0f, renderer.vertexCursor, 0};
      const float px[4] = {x, x + 8, x + 8, x}, py[4] = {y, y, y + 8, y + 8};
      for (int k = 0; k < 4; ++k) {
        renderer.vertexCursor[k] = ScreenVertex{px[k], py[k], depth, 0, 0, {}, {}};
        // A tenth of the 256-texel map is 25.6 texels across 8 pixels, so neighbouring pixels read
        // texels about 3 apart.
        renderer.vertexCursor[k].u[0] = (k == 1 || k == 2) ? 0.1f : 0.0f;
        renderer.vertexCursor[k].v[0] = k >= 2 ? 0.1f : 0.0f;
      }
      renderer.CommitStaged(4);
      renderer.QueuePolygon(depth, false);
    }
    // Taken before anything is sorted or drawn. The entries alone are enough, since the polygons
    // and vertices stay in the renderer's pools.
    entries.assign(renderer.sortBuffer[0], renderer.sortBuffer[0] + count);
  }

  // Puts the queue back as the update left it (DrawFrame and SortQueue consume it).
  void Restore() {
    // Has to run before every DrawFrame or SortQueue; a second sort without it would not start
    // from the same unsorted entries.
    std::copy(entries.begin(), entries.end(), renderer.sortBuffer[0]);
    renderer.polygonCount = static_cast<uint32_t>(entries.size());
  }
};

void DrawFrameOfSmallPolygons(benchmark::State& state) {
  SmallPolygonQueue queue(static_cast<uint32_t>(state.range(0)));
  for (auto _ : state) {
    // Putting the queue back is kept out of the timing, which covers the whole of DrawFrame, sort
    // included.
    state.PauseTiming();
    queue.Restore();
    state.ResumeTiming();
    queue.renderer.DrawFrame();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(DrawFrameOfSmallPolygons)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void SortQueue(benchmark::State& state) {
  SmallPolygonQueue queue(static_cast<uint32_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    queue.Restore();
    state.ResumeTiming();
    // Times the sort alone on the same queue, so its share of DrawFrameOfSmallPolygons can be read
    // off at equal counts.
    queue.renderer.SortQueue();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(SortQueue)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
