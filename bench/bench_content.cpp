// Content loading speed: a scene of 50 smooth objects of 5000 polygons each (generated files, read as
// plain files), and the evaluation of a 9-channel motion of 100 keys.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/envelope.h"
#include "content/scene.h"
#include "formats/lwo_writer.h"
#include "formats/lws_text.h"
#include "images/mul_table.h"
#include "platform/message_box.h"

namespace {
// The scene holds 50 x 5000 = 250 000 quads, written as 50 separate object files that share the
// same bytes.
constexpr int OBJECTS = 50;
constexpr int GRID_WIDTH = 100, GRID_HEIGHT = 50;  // 5000 quads

// A wavy grid of quads on one smooth surface, so that loading computes polygon and corner normals.
std::vector<uint8_t> SmoothGrid() {
  using formats::LwoSurfChunk;
  formats::LwoBuilder object;
  object.SurfaceName("Smooth");
  // A row of 100 quads needs 101 points, hence the inclusive bounds. The modulus keeps each height
  // between 0 and 1.0, so neighbouring quads tilt differently and their normals differ.
  for (int y = 0; y <= GRID_HEIGHT; ++y)
    for (int x = 0; x <= GRID_WIDTH; ++x)
      object.Point(static_cast<float>(x), static_cast<float>(y),
                   static_cast<float>(((x * 7 + y * 3) % 11) * 0.1));
  // Points are numbered in the order they were added, 101 to a row: point(2, 1) is 1 * 101 + 2 =
  // 103. The last one, point(100, 50), is 5150, so it fits the 16-bit index.
  auto point = [](int x, int y) { return static_cast<uint16_t>(y * (GRID_WIDTH + 1) + x); };
  for (int y = 0; y < GRID_HEIGHT; ++y)
    for (int x = 0; x < GRID_WIDTH; ++x)
      object.Polygon({point(x, y), point(x + 1, y), point(x + 1, y + 1), point(x, y + 1)});
  // The name has to match the one given to SurfaceName, since LWO ties a surface chunk to its
  // surface by name.
  object.Surface(LwoSurfChunk("Smooth").Flags(0x0004).Float("SMAN", 1.0f).Colour(200, 180, 160));
  return object.Build();
}

void Write(const std::filesystem::path& path, const std::string& bytes) {
  // The temporary stream is flushed and closed at the end of the statement, so the file is on disk
  // before the caller goes on.
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::filesystem::path MakeSceneFiles() {
  // The process id keeps benchmark runs that overlap in time out of each other's directory.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vrn_bench_content_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::vector<uint8_t> grid = SmoothGrid();
  formats::LwsText scene = formats::LwsText::Scene();
  scene.Line("FirstFrame 0").Line("LastFrame 100").Line("FramesPerSecond 25");
  for (int i = 0; i < OBJECTS; ++i) {
    const std::filesystem::path object = dir / ("grid" + std::to_string(i) + ".lwo");
    Write(object, std::string(grid.begin(), grid.end()));
    scene.Line("LoadObject " + object.string())
        .Block("ObjectMotion (unnamed)", formats::Still({static_cast<double>(i), 0, 0}))
        .Line("ShadowOptions 7");
  }
  Write(dir / "grids.lws", scene.Text());
  return dir;
}

void BM_LoadSceneOf50SmoothObjects(benchmark::State& state) {
  BuildMulTable();
  // A no-op handler takes the place of the message box during the run; the previous one is put
  // back at the end.
  MessageBoxHandler previous = SetMessageBoxHandler([](const char*, const char*) {});
  const std::filesystem::path dir = MakeSceneFiles();
  const std::string name = (dir / "grids.lws").string();
  uint32_t polygons = 0;
  // Construction, loading and release all lie inside the timed loop, so the figure covers a
  // scene's whole life.
  for (auto _ : state) {
    RenderContext renderer;
    Scene scene;
    scene.Configure(renderer, 32.0f, 128.0f);
    if (!scene.Load(name.c_str())) state.SkipWithError("the scene did not load");
    polygons = scene.polygonTotal;
    scene.Release();
  }
  state.counters["polygons"] = polygons;
  // The library multiplies this value by the iterations before dividing by the time: 250 000
  // polygons loaded 10 times in 2 s give 1 250 000 per second.
  state.counters["polygons/s"] =
      benchmark::Counter(static_cast<double>(polygons), benchmark::Counter::kIsIterationInvariantRate);
  std::filesystem::remove_all(dir);
  SetMessageBoxHandler(std::move(previous));
}
BENCHMARK(BM_LoadSceneOf50SmoothObjects)->Unit(benchmark::kMillisecond);

void BM_EvaluateNineChannelsOf100Keys(benchmark::State& state) {
  std::vector<EnvelopeKey> keys(100);
  for (int k = 0; k < 100; ++k) {
    keys[k].frame = k * 10;
    keys[k].tension = 0.1 * (k % 3);
    keys[k].continuity = -0.1 * (k % 2);
    keys[k].bias = 0.05 * (k % 5);
    keys[k].linear = k % 7 == 0;
    for (uint32_t c = 0; c < MOTION_CHANNELS; ++c) keys[k].values[c] = (k * 13 + c * 7) % 17;
  }
  MotionEnvelope track;
  track.keys = keys.data();
  track.keyCount = 100;
  // Must agree with the frame of the last key, 99 * 10.
  track.lastKeyFrame = 990.0f;
  track.endBehaviour = END_REPEAT;
  double out[MOTION_CHANNELS];
  double frame = 0.0;
  for (auto _ : state) {
    EvaluateEnvelope(track, ApplyEndBehaviour(track, frame), MOTION_CHANNELS, out);
    benchmark::DoNotOptimize(out);
    // A pass over the 990 frames takes about 2676 iterations; after that, frame runs past the last
    // key and ApplyEndBehaviour deals with it.
    frame += 0.37;  // walks the whole track, so the linear key search is measured at every depth
  }
  // The keys belong to the vector, so the track lets go of them before it is destroyed.
  track.keys = nullptr;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateNineChannelsOf100Keys);
}  // namespace
