// LZARI throughput on a 1 MiB mix of what the show's archive holds, next to the straightforward
// transcription of the reference coder; and the time to open an archive of 500 entries and load them all.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "archive/data_archive.h"
#include "archive/lzari.h"
#include "tests/archive/lzari_reference.h"

namespace {
using Bytes = std::vector<uint8_t>;

// What the show's archive holds, in proportion: LightWave scene text (keyword lines and motion keys),
// object data (big-endian float points of smooth surfaces, 16-bit polygon index lists) and already
// compressed image data (random bytes).
void AppendSceneText(Bytes& data, std::mt19937& random, int object) {
  char line[160];
  // Appends n characters of line to data. Every caller passes the return value of snprintf, which
  // is the length of the whole text even if it had been cut, so each formatted piece has to stay
  // below the 160 characters of line.
  auto append = [&](int n) { data.insert(data.end(), line, line + n); };
  append(std::snprintf(line, sizeof line,
                       "LoadObject d:\\lumavo\\objects\\part%03d.lwo\r\nShowObject 6 7\r\n", object));
  append(
      std::snprintf(line, sizeof line, "ObjectMotion (unnamed)\r\n  9\r\n  %d\r\n", int(random() % 40) + 2));
  // Between 2 and 31 motion keys per object.
  int keys = 2 + int(random() % 30);
  for (int key = 0; key < keys; ++key) {
    // The object number shifts the phase, so the curves of two objects do not repeat each other
    // byte for byte.
    double t = key * 0.37 + object;
    // Rounding before the division keeps the decimals short, as in hand-saved text: a sine of
    // 0.12345 becomes 123.45, then 123, and prints as 1.23.
    append(std::snprintf(line, sizeof line, "  %g %g %g %g %g %g %g %g %g\r\n  %d %d %g %g %g\r\n",
                         std::round(std::sin(t) * 1000) / 100, std::round(std::cos(t * 0.7) * 500) / 100,
                         std::round(t * 25) / 10, 0.0, std::round(std::sin(t * 0.3) * 3600) / 10, 0.0, 1.0,
                         1.0, 1.0, key * 10, int(random() % 2), 0.0, 0.0, 0.0));
  }
  append(std::snprintf(line, sizeof line, "EndBehavior 1\r\nShadowType 1\r\n\r\n"));
}

void AppendObjectData(Bytes& data, std::mt19937& random) {
  // Each side is 8 to 31, so there are at most 961 points and every index fits the 16 bits written
  // below.
  int rows = 8 + int(random() % 24), columns = 8 + int(random() % 24);
  float radius = 1.0f + float(random() % 100) / 10.0f;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      // The angle stops one step short of the full turn, so no column repeats the first; the
      // polygons close the ring instead.
      float angle = 6.2831853f * float(column) / float(columns), height = float(row) / float(rows);
      float point[3] = {std::cos(angle) * radius, height * radius, std::sin(angle) * radius};
      for (float value : point) {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        // Shifting from the top byte down gives big-endian output whatever the byte order of the
        // host: 1.0f, 0x3F800000, is written as 3F 80 00 00.
        for (int shift = 24; shift >= 0; shift -= 8) data.push_back(uint8_t(bits >> shift));
      }
    }
  }
  // Each polygon joins a row to the next one, so the last row starts none.
  for (int row = 0; row + 1 < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      // The remainder wraps the last column back to the first: with 8 columns, row 0 and column 7
      // give the corners 7, 0, 8 and 15.
      int corners[4] = {row * columns + column, row * columns + (column + 1) % columns,
                        (row + 1) * columns + (column + 1) % columns, (row + 1) * columns + column};
      // A polygon takes 12 bytes: the corner count 4 as a big-endian 16-bit number, four indices,
      // and a closing 16-bit number from 1 to 3.
      data.push_back(0);
      data.push_back(4);
      for (int corner : corners) {
        data.push_back(uint8_t(corner >> 8));
        data.push_back(uint8_t(corner));
      }
      data.push_back(0);
      data.push_back(1 + uint8_t(random() % 3));
    }
  }
}

Bytes ShowLikeData(size_t size) {
  // The fixed seed gives the same bytes on every run, so that timings can be compared.
  std::mt19937 random(42);
  Bytes data;
  for (int part = 0; data.size() < size; ++part) {
    AppendSceneText(data, random, part);
    // Part 0 meets both conditions, so even a small sample holds all three kinds of data.
    if (part % 3 == 0) AppendObjectData(data, random);
    if (part % 7 == 0)
      for (int i = 0; i < 6000; ++i) data.push_back(uint8_t(random()));
  }
  // The last part usually overshoots; the cut makes the length exact.
  data.resize(size);
  return data;
}

// Argument 0: the show-like mix; 1: random bytes, which do not compress (every literal's symbol lies
// anywhere in the model, the worst case of the decoder's symbol search).
// 2: scene text alone (long matches, a few dozen frequent characters); 3: runs of one byte value
// each (matches of the longest length, back one byte).
enum SampleKind { SHOW_LIKE, INCOMPRESSIBLE, TEXT, RUNS };
// Indexed by SampleKind, as are the arrays in Sample and PackedSample: a new kind needs its place
// in all of them, in the same order.
constexpr const char* sampleNames[] = {"show-like", "incompressible", "text", "runs"};

Bytes TextData(size_t size) {
  std::mt19937 random(3);
  Bytes data;
  for (int part = 0; data.size() < size; ++part) AppendSceneText(data, random, part);
  data.resize(size);
  return data;
}

Bytes RunData(size_t size) {
  std::mt19937 random(5);
  Bytes data;
  while (data.size() < size) data.insert(data.end(), 1 + random() % 2000, uint8_t(random()));
  data.resize(size);
  return data;
}

Bytes RandomData(size_t size) {
  std::mt19937 random(7);
  Bytes data(size);
  for (uint8_t& byte : data) byte = uint8_t(random());
  return data;
}

const Bytes& Sample(int64_t kind = SHOW_LIKE) {
  // All four samples are built on the first call and then kept, so the references handed out stay
  // valid. The benchmarks call this before their timed loops.
  static const Bytes samples[] = {ShowLikeData(1 << 20), RandomData(1 << 20), TextData(1 << 20),
                                  RunData(1 << 20)};
  return samples[kind];
}

const Bytes& PackedSample(int64_t kind) {
  auto pack = [](int64_t of) {
    return ReferenceLzariEncode(Sample(of).data(), static_cast<uint32_t>(Sample(of).size()));
  };
  // The reference coder packs the input for both decoders, so they are timed on identical streams.
  static const Bytes packed[] = {pack(SHOW_LIKE), pack(INCOMPRESSIBLE), pack(TEXT), pack(RUNS)};
  return packed[kind];
}

void Label(benchmark::State& state) {
  state.SetLabel(sampleNames[state.range(0)]);
}

void BM_LzariEncode(benchmark::State& state) {
  const Bytes& data = Sample(state.range(0));
  for (auto _ : state) {
    uint32_t packedLength = 0;
    // The unique_ptr frees the result in each pass, so allocation and release count towards the
    // time.
    std::unique_ptr<uint8_t[]> packed(
        LzariEncode(data.data(), static_cast<uint32_t>(data.size()), &packedLength));
    benchmark::DoNotOptimize(packed.get());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
  Label(state);
}

void BM_LzariDecode(benchmark::State& state) {
  const Bytes& packed = PackedSample(state.range(0));
  const uint32_t length = static_cast<uint32_t>(Sample(state.range(0)).size());
  for (auto _ : state) {
    std::unique_ptr<uint8_t[]> out(LzariDecode(packed.data(), static_cast<uint32_t>(packed.size()), length));
    benchmark::DoNotOptimize(out.get());
  }
  // The rate counts unpacked bytes, not packed ones, which makes it comparable with the encoder's.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(length));
  Label(state);
}

void BM_ReferenceEncode(benchmark::State& state) {
  const Bytes& data = Sample(state.range(0));
  for (auto _ : state)
    benchmark::DoNotOptimize(ReferenceLzariEncode(data.data(), static_cast<uint32_t>(data.size())));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
  Label(state);
}

void BM_ReferenceDecode(benchmark::State& state) {
  const Bytes& packed = PackedSample(state.range(0));
  const uint32_t length = static_cast<uint32_t>(Sample(state.range(0)).size());
  for (auto _ : state)
    benchmark::DoNotOptimize(
        ReferenceLzariDecode(packed.data(), static_cast<uint32_t>(packed.size()), length));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(length));
  Label(state);
}
// An archive of 500 entries of 1 to 4 KiB cut from the sample, written once per run.
const std::string& FiveHundredEntryArchive() {
  static const std::string path = [] {
    std::string file = (std::filesystem::temp_directory_path() / "bench_archive_500.klx").string();
    DataArchive writer;
    writer.Create(file.c_str());
    const Bytes& sample = Sample();
    size_t at = 0;
    for (int i = 0; i < 500; ++i) {
      // The unsigned product wraps modulo 2^32 and scatters the sizes repeatably over 1024 to
      // 4095: entry 0 gets 1024 bytes, entry 1 gets 1024 + 433 = 1457.
      size_t size = 1024 + (i * 2654435761u) % 3072;
      // A slice that would run past the end of the sample is taken from its start instead.
      if (at + size > sample.size()) at = 0;
      // The number keeps the names distinct, which matters because the benchmark loads entries by
      // name.
      std::string name = "d:\\lumavo\\content\\entry" + std::to_string(i) + (i % 3 ? ".lwo" : ".lws");
      writer.AddEntry(name.c_str(), sample.data() + at, static_cast<uint32_t>(size));
      at += size;
    }
    writer.Close();
    return file;
  }();
  return path;
}

void BM_ArchiveOpenAndLoadAll(benchmark::State& state) {
  // Fetched ahead of the loop, so writing the archive is not timed.
  const std::string& path = FiveHundredEntryArchive();
  int64_t bytes = 0;
  for (auto _ : state) {
    DataArchive archive;
    if (archive.Open(path.c_str()) != ARCHIVE_OK) state.SkipWithError("the archive does not open");
    for (const ArchiveEntry* entry = archive.entries; entry != nullptr; entry = entry->next) {
      std::unique_ptr<uint8_t[]> loaded(archive.LoadEntry(entry->name));
      benchmark::DoNotOptimize(loaded.get());
      bytes += entry->unpackedSize;
    }
    archive.Close();
  }
  // bytes already sums over all iterations, so unlike the item count it is not multiplied by them.
  state.SetBytesProcessed(bytes);
  state.SetItemsProcessed(int64_t(state.iterations()) * 500);
}
}  // namespace

BENCHMARK(BM_LzariEncode)->Arg(SHOW_LIKE)->Arg(INCOMPRESSIBLE)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceEncode)->Arg(SHOW_LIKE)->Arg(INCOMPRESSIBLE)->Unit(benchmark::kMillisecond);
// DenseRange includes both ends and steps by one, so it covers all four kinds as long as SHOW_LIKE
// stays first and RUNS last.
BENCHMARK(BM_LzariDecode)->DenseRange(SHOW_LIKE, RUNS)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceDecode)->DenseRange(SHOW_LIKE, RUNS)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveOpenAndLoadAll)->Unit(benchmark::kMillisecond);
