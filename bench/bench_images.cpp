// Decode throughput of each image module on a 1024 x 1024 picture (megapixels per second), and the
// resample of a 1024 x 768 texture to 256 x 256.

#include <benchmark/benchmark.h>

#include <cstring>

#include "formats/image_writers.h"
#include "formats/test_pattern.h"
#include "images/image_decoder.h"
#include "images/mul_table.h"
#include "images/tex_map.h"

namespace {
using Bytes = std::vector<uint8_t>;
// One decode yields 1024 * 1024 = 1 048 576 pixels, or about 1.05 megapixels.
constexpr int SIDE = 1024;

const formats::Image& SourcePicture() {
  // Built on first use and shared by the encoders below, so every format holds the same picture.
  static const formats::Image picture = formats::TestPattern(SIDE, SIDE);
  return picture;
}

// Runs one decoder over a file already in memory, with a new reader each time, so no disk access
// is timed but the reader's construction and destruction are.
void BenchDecode(benchmark::State& state, DecodeStatus (*module)(ImageReader&), const Bytes& file) {
  BuildMulTable();
  for (auto _ : state) {
    ImageReader reader;
    // The reader decodes the shared file in place; it must not free it.
    reader.fileBytes = const_cast<uint8_t*>(file.data());
    reader.fileSize = static_cast<uint32_t>(file.size());
    const DecodeStatus status = module(reader);
    // Detached before the status is examined, so the break on failure also leaves the reader
    // without the shared bytes when it is destroyed.
    reader.fileBytes = nullptr;
    if (status != DECODE_OK) {
      state.SkipWithError("decode failed");
      // SkipWithError does not leave a range-based loop by itself.
      break;
    }
    benchmark::DoNotOptimize(reader.pixels);
  }
  // The total is in megapixels and kIsRate divides it by the elapsed time: 100 decodes in 2 s are
  // 104.86 / 2 = 52.4 per second.
  state.counters["Mpixel/s"] = benchmark::Counter(
      double{SIDE} * SIDE * static_cast<double>(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
  state.counters["file_bytes"] = static_cast<double>(file.size());
}

void BM_DecodeBmp(benchmark::State& state) {
  // Static because the library may call the function several times while it looks for an iteration
  // count; the picture is encoded only once, outside the timed loop.
  static const Bytes file = formats::EncodeBmp(SourcePicture());
  BenchDecode(state, DecodeBmp, file);
}
void BM_DecodeTgaUncompressed(benchmark::State& state) {
  static const Bytes file = formats::EncodeTga(SourcePicture());
  BenchDecode(state, DecodeTga, file);
}
void BM_DecodeTgaRunLength(benchmark::State& state) {
  static const Bytes file =
      formats::EncodeTga(SourcePicture(), {.runLength = true, .packetsCrossRows = true});
  BenchDecode(state, DecodeTga, file);
}
void BM_DecodeIlbmUncompressed(benchmark::State& state) {
  static const Bytes file = formats::EncodeIlbm(SourcePicture(), {});
  BenchDecode(state, DecodeIlbm, file);
}
void BM_DecodeIlbmByteRun(benchmark::State& state) {
  static const Bytes file = formats::EncodeIlbm(SourcePicture(), {.packed = true});
  BenchDecode(state, DecodeIlbm, file);
}
void BM_DecodeJpeg(benchmark::State& state) {
  static const Bytes file = formats::EncodeJpeg(SourcePicture(), 90);  // libjpeg's compressor
  BenchDecode(state, DecodeJpeg, file);
}

void BM_Resample1024x768To256(benchmark::State& state) {
  BuildMulTable();
  const formats::Image picture = formats::TestPattern(1024, 768);
  TexMap map;
  for (auto _ : state) {
    // Resample changes the map itself, so each iteration needs the full 1024 x 768 source again.
    // Releasing the last result and copying the picture stay outside the timing.
    state.PauseTiming();
    map.Release();
    map.width = map.rowLength = 1024;
    map.height = 768;
    map.texels = new uint32_t[picture.pixels.size()];
    std::memcpy(map.texels, picture.pixels.data(), picture.pixels.size() * sizeof(uint32_t));
    state.ResumeTiming();
    map.Resample(256, 256, 256);
    benchmark::DoNotOptimize(map.texels);
  }
  map.Release();
  // Counts the texels produced, 65 536 per iteration, not the 786 432 read.
  state.counters["Mtexel/s"] = benchmark::Counter(
      256.0 * 256.0 * static_cast<double>(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}
}  // namespace

BENCHMARK(BM_DecodeBmp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeTgaUncompressed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeTgaRunLength)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeIlbmUncompressed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeIlbmByteRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resample1024x768To256)->Unit(benchmark::kMicrosecond);
