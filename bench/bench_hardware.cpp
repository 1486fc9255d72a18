// Frames of the hardware path on the offscreen OpenGL device: a generated scene of 200 000 small
// polygons of a few surfaces (opaque Gouraud, textured, blended), and full-screen textured quads, at
// 640 x 480 and 1920 x 1080. Each iteration is one DrawFrame of the hardware branch, its presentation and
// a glFinish, so that items_per_second is frames per second. Counters per frame: DrawPrimitive calls,
// GL draws handed over, state changes and redundant state sets.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <deque>
#include <random>
#include <vector>

#include "content/scene.h"
#include "content/surface.h"
#include "display/device/gl.h"
#include "display/device/gl_context.h"
#include "display/hardware_display.h"
#include "display/hardware_frame_target.h"
#include "driver/hardware_services.h"
#include "engine/raster_target.h"
#include "engine/renderer.h"
#include "images/mul_table.h"
#include "images/tex_map.h"
#include "raster/hardware/hardware_frame_drawer.h"

namespace {

// Builds one hardware frame and draws it again and again. The constructor sets up display,
// renderer and texture; the caller then tests ready(), adds surfaces, queues quads, calls Freeze
// once and finally Run. The quads stay in the renderer's buffers throughout, and only the sort
// queue is saved and put back for each frame.
class HardwareBench {
 public:
  HardwareBench(int32_t width, int32_t height, uint32_t polygons)
      : services_(HardwareServicesFor(display_)), frame_(display_), drawer_(display_.device) {
    BuildMulTable();
    DirectDrawCreateEx(nullptr, &display_.directDraw);
    display_.windowed = true;
    display_.renderWidth = width;
    display_.renderHeight = height;
    display_.renderDepth = 32;
    char errorText[DISPLAY_TEXT_SIZE];
    // On failure the constructor returns before the renderer's buffers and the texture are made,
    // so nothing but ready() may be relied on; both benchmarks test it first and skip.
    ready_ = SetupHardwareDisplay(display_, nullptr, errorText);
    if (!ready_) return;
    target_.SetRenderSize(width, height, 32);
    renderer_.mode = RENDER_HARDWARE;
    renderer_.rasterTarget = &target_;
    renderer_.frameTarget = &frame_;
    renderer_.currentScene = &scene_;
    scene_.keyScale = 128.0f;
    // The capacity is fixed here, so a benchmark must not queue more quads than it announced. Quad
    // is the sole source of polygons, hence four corners for each.
    renderer_.maxPolygons = polygons;
    renderer_.maxCorners = polygons * 4;
    renderer_.AllocateBuffers(1);
    texture_.width = texture_.height = texture_.rowLength = 256;
    texture_.texels = new uint32_t[256 * 256];
    // The product wraps at 32 bits and the shift leaves 24, so the top byte is zero: texel 1 is
    // 0x9E3779B1 >> 8 = 0x9E3779.
    for (uint32_t i = 0; i < 256 * 256; ++i) texture_.texels[i] = (i * 2654435761u) >> 8;
    texture_.Upload(&services_);
  }
  ~HardwareBench() {
    // Teardown runs against the order of setup: the texture was uploaded through the display's
    // services and goes first, and directDraw, made before the display, goes last.
    texture_.Release();
    ReleaseHardwareDisplay(display_);
    ReleaseAndClear(display_.directDraw);
  }
  bool ready() const { return ready_; }

  Surface& AddSurface(uint32_t flags, uint32_t options = 0) {
    // Queued polygons and the callers keep the addresses of these surfaces. A deque leaves its
    // elements in place when it grows at the end; a vector would move them.
    Surface& s = surfaces_.emplace_back();
    s.renderFlags = flags;
    s.options = options;
    s.surfaceColour[1] = 200;
    s.stageMap[STAGE_COLOUR] = &texture_;
    s.wrapU[0] = s.wrapV[0] = 2;
    return s;
  }

  void Quad(float x0, float y0, float x1, float y1, float z, Surface& s, float transparency,
            uint32_t colour) {
    ScreenPolygon& p = *renderer_.polygonCursor;
    // The polygon records the address its four vertices are about to be written to, so this has to
    // happen before CommitStaged.
    p = ScreenPolygon{4, nullptr, &s, transparency, renderer_.vertexCursor, colour};
    const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
    for (int c = 0; c < 4; ++c) {
      ScreenVertex v{};
      v.x = xs[c];
      v.y = ys[c];
      v.z = z;
      // Corner 0 keeps the colour and the others get different bits flipped, which gives Gouraud
      // surfaces a gradient: 0xC0C0C0 becomes 0xE0F080 at corner 1.
      v.colour = colour ^ (c * 0x203040);
      // Corners run top left, top right, bottom right, bottom left, so u is 0, 1, 1, 0 and v is 0,
      // 0, 1, 1: the whole texture spans the quad.
      v.u[0] = c == 1 || c == 2 ? 1.0f : 0.0f;
      v.v[0] = c >= 2 ? 1.0f : 0.0f;
      renderer_.vertexCursor[c] = v;
    }
    renderer_.CommitStaged(4);
    // The flag is set for a quad with any transparency and for an additive surface even at
    // transparency 0.
    renderer_.QueuePolygon(z, transparency > 0 || (s.renderFlags & SURF_ADDITIVE));
  }

  // Keeps the queue as it stands, to be drawn again every iteration.
  void Freeze() {
    // Only the sort entries, their number and the largest depth are copied. Polygons and vertices
    // are not, so no quad may be added between this call and Run.
    frozen_.assign(renderer_.sortBuffer[0], renderer_.sortBuffer[0] + renderer_.polygonCount);
    count_ = renderer_.polygonCount;
    maxDepth_ = renderer_.maxDepth;
  }

  void Run(benchmark::State& state) {
    DeviceCounters& counters = display_.device->counters;
    uint64_t frames = 0;
    // A copy, while counters refers to the live values; the differences below therefore belong to
    // this run alone, without setup or earlier runs.
    DeviceCounters before = counters;
    for (auto _ : state) {
      renderer_.BeginFrame(true);
      // The queue goes back after BeginFrame and before the drawer starts. The copy is timed, so
      // each frame's figure includes moving all its entries.
      std::copy(frozen_.begin(), frozen_.end(), renderer_.sortBuffer[0]);
      renderer_.polygonCount = count_;
      renderer_.maxDepth = maxDepth_;
      drawer_.Start(renderer_);
      renderer_.Present();
      // Waits until OpenGL has finished the frame; without it the loop would time little more than
      // handing over the commands.
      glFinish();
      ++frames;
    }
    const double n = double(frames);
    state.SetItemsProcessed(int64_t(frames));
    state.counters["drawPrimitives/frame"] = double(counters.drawPrimitives - before.drawPrimitives) / n;
    state.counters["glDraws/frame"] = double(counters.glDraws - before.glDraws) / n;
    state.counters["stateChanges/frame"] = double(counters.stateChanges - before.stateChanges) / n;
    state.counters["redundantStates/frame"] = double(counters.redundantStates - before.redundantStates) / n;
  }

 private:
  bool ready_ = false;
  // Members are initialised in the order of declaration, and services_, frame_ and drawer_ are
  // built from display_, so it has to stay ahead of them.
  HardwareDisplay display_;
  HardwareServices services_;
  RasterTarget target_;
  Renderer renderer_;
  Scene scene_;
  HardwareFrameTarget frame_;
  HardwareFrameDrawer drawer_;
  TexMap texture_;
  std::deque<Surface> surfaces_;
  std::vector<SortEntry> frozen_;
  uint32_t count_ = 0;
  float maxDepth_ = 0;
};

void BM_ManyPolygons(benchmark::State& state) {
  const auto width = int32_t(state.range(0)), height = int32_t(state.range(1));
  constexpr uint32_t POLYGONS = 200000;
  HardwareBench bench(width, height, POLYGONS);
  if (!bench.ready()) return state.SkipWithError("no offscreen OpenGL context");
  // The order matters: the loop below picks a kind by index and makes index 4, the solid one, half
  // transparent.
  Surface* kinds[] = {&bench.AddSurface(SURF_GOURAUD), &bench.AddSurface(SURF_TEX0 | SURF_GOURAUD),
                      &bench.AddSurface(SURF_TEX0), &bench.AddSurface(SURF_TEX0 | SURF_ADDITIVE),
                      &bench.AddSurface(SURF_SOLID)};
  // The fixed seed gives the same scene in every run, so results can be compared.
  std::mt19937 random(7);
  // The largest quad measures 2 + 6 = 8 pixels, so a corner kept within width - 8 and height - 8
  // leaves the whole quad on the screen.
  std::uniform_real_distribution<float> x(0, float(width - 8)), y(0, float(height - 8)), z(10, 1000);
  // Objects of 40 polygons of one surface each, close together in space as a mesh's are.
  float objectX = 0, objectY = 0, objectZ = 0;
  for (uint32_t i = 0; i < POLYGONS; ++i) {
    if (i % 40 == 0) objectX = x(random), objectY = y(random), objectZ = z(random);
    // The surface changes every 40 polygons: number 85 belongs to object 2 and gets kind 2. That
    // makes 5000 objects, 1000 of each kind.
    Surface& s = *kinds[(i / 40) % 5];
    const float x0 = std::min(objectX + float(i % 8) * 3.0f, float(width - 8)),
                y0 = std::min(objectY + float(i % 5) * 3.0f, float(height - 8)), size = 2.0f + float(i % 7);
    // The small step gives the polygons of an object distinct depths, spread over 0.039 at most.
    bench.Quad(x0, y0, x0 + size, y0 + size, objectZ + 0.001f * float(i % 40), s,
               (i / 40) % 5 == 4 ? 0.5f : 0.0f, 0x806040 + i);
  }
  bench.Freeze();
  bench.Run(state);
}

void BM_FullScreenTexturedQuads(benchmark::State& state) {
  const auto width = int32_t(state.range(0)), height = int32_t(state.range(1));
  constexpr uint32_t QUADS = 8;
  HardwareBench bench(width, height, QUADS);
  if (!bench.ready()) return state.SkipWithError("no offscreen OpenGL context");
  Surface& opaque = bench.AddSurface(SURF_TEX0 | SURF_GOURAUD);
  Surface& additive = bench.AddSurface(SURF_TEX0 | SURF_ADDITIVE);
  // Four opaque and four additive quads alternate, each covering the whole frame at a smaller z
  // than the one before. At 640 x 480 that is 8 * 307 200 = 2 457 600 pixels a frame.
  for (uint32_t i = 0; i < QUADS; ++i)
    bench.Quad(0, 0, float(width), float(height), 100.0f - float(i), i % 2 ? additive : opaque, 0.0f,
               0xC0C0C0);
  bench.Freeze();
  bench.Run(state);
}

// Wall-clock time is used because the thread may spend part of glFinish waiting, which CPU time
// would not count.
BENCHMARK(BM_ManyPolygons)
    ->Args({640, 480})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_FullScreenTexturedQuads)
    ->Args({640, 480})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
