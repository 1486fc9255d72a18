// The offline renderer and the WAV writer, checked against libopenmpt's own idea of a module and against
// ffmpeg's reading of our WAV files.

#include "platform/music/module_renderer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/music/wav_writer.h"
#include "tests/music/test_modules.h"

using formats::XmNote;

namespace {
constexpr int32_t RATE = 44100;

// Interleaved stereo comes back, two values a frame. The limit is tested before each chunk, so the
// result can run past it by part of a chunk: a limit of 10000 frames in chunks of 4096 gives
// 12288. Without a limit the loop ends when Render returns 0, so a renderer that repeats its
// module needs one.
std::vector<int16_t> RenderAll(ModuleRenderer& renderer, size_t chunkFrames, size_t limitFrames = SIZE_MAX) {
  std::vector<int16_t> samples, chunk(2 * chunkFrames);
  while (samples.size() / 2 < limitFrames) {
    const size_t frames = renderer.Render(chunk.data(), chunkFrames);
    if (frames == 0) break;
    samples.insert(samples.end(), chunk.begin(), chunk.begin() + 2 * frames);
  }
  return samples;
}

// Both channels count together. No samples give 0, so a loudness check on them fails instead of
// dividing by zero.
double Rms(const std::vector<int16_t>& samples) {
  double energy = 0.0;
  for (int16_t value : samples) energy += static_cast<double>(value) * value;
  return samples.empty() ? 0.0 : std::sqrt(energy / static_cast<double>(samples.size()));
}

TEST(ModuleRenderer, RendersAModuleAsSoundToItsEnd) {
  const std::vector<uint8_t> module = ToneModuleFile(2, 12, XmNote(4, 0));
  ModuleRenderer renderer;
  ASSERT_TRUE(renderer.Load(module.data(), module.size(), RATE));
  EXPECT_NEAR(renderer.DurationSeconds(), 24.0 / 6, 0.01);
  const std::vector<int16_t> samples = RenderAll(renderer, 4096);
  const size_t songFrames = 24 * TEST_ROW_FRAMES;
  EXPECT_GE(samples.size() / 2, songFrames);
  EXPECT_LT(samples.size() / 2, songFrames + RATE / 5) << "no more than a short tail after the end";
  EXPECT_GT(Rms(std::vector<int16_t>(samples.begin(), samples.begin() + 2 * songFrames)), 1000.0);
}

TEST(ModuleRenderer, TheSoundDoesNotDependOnHowItIsCut) {
  const std::vector<uint8_t> module = ToneModuleFile(2, 12, XmNote(4, 7));
  ModuleRenderer whole, pieces;
  ASSERT_TRUE(whole.Load(module.data(), module.size(), RATE));
  ASSERT_TRUE(pieces.Load(module.data(), module.size(), RATE));
  // The first renderer is asked for more frames than the song has in one call, the second for 997
  // at a time, a length that drifts against the rows, so what is carried over between calls must
  // hold at many points within a row. The comparison covers the length as well.
  EXPECT_EQ(RenderAll(whole, 1 << 20), RenderAll(pieces, 997));
}

TEST(ModuleRenderer, FlagBitFourPlaysOnceAndBitZeroSmoothsTheMix) {
  const std::vector<uint8_t> module = ToneModuleFile(1, 12, XmNote(5, 0));
  const size_t songFrames = 12 * TEST_ROW_FRAMES;
  struct Case {
    uint32_t flags;
    bool ends;
  };
  std::vector<std::vector<int16_t>> mixes;
  // The order matters below: mixes 0 and 1 differ in MUSIC_PLAY_ONCE, mixes 0 and 2 in
  // MUSIC_SMOOTH.
  for (const Case& c :
       {Case{MUSIC_SMOOTH | MUSIC_PLAY_ONCE, true}, Case{MUSIC_SMOOTH, false}, Case{MUSIC_PLAY_ONCE, true}}) {
    ModuleRenderer renderer;
    ASSERT_TRUE(renderer.Load(module.data(), module.size(), RATE, c.flags));
    mixes.push_back(RenderAll(renderer, 4096, 3 * songFrames));
    // A mix shorter than the cap of three song lengths stopped by itself; one that repeats is cut
    // off at the cap or just past it.
    EXPECT_EQ(mixes.back().size() / 2 < 3 * songFrames, c.ends) << "flags " << c.flags;
  }
  // The first note sounds the same length in every mix; only its interpolation differs.
  const auto firstRow = [](const std::vector<int16_t>& mix) {
    return std::vector<int16_t>(mix.begin(), mix.begin() + 2 * TEST_ROW_FRAMES);
  };
  EXPECT_EQ(firstRow(mixes[0]), firstRow(mixes[1]));
  EXPECT_NE(firstRow(mixes[0]), firstRow(mixes[2]));
}

TEST(ModuleRenderer, RefusesWhatIsNoModule) {
  const std::vector<uint8_t> noise(2048, 0x41);
  const std::vector<uint8_t> module = ToneModuleFile(1, 12, XmNote(4, 0));
  ModuleRenderer renderer;
  EXPECT_FALSE(renderer.Load(noise.data(), noise.size(), RATE));
  EXPECT_FALSE(renderer.Load(nullptr, 0, RATE));
  EXPECT_FALSE(renderer.Load(module.data(), module.size(), 0));
  int16_t samples[64];
  // After failed loads the renderer must still answer calls, with no frames and no duration.
  EXPECT_EQ(renderer.Render(samples, 32), 0u);
  EXPECT_EQ(renderer.DurationSeconds(), 0.0);
}

// Takes stdout as raw bytes, counted rather than ended at a zero, since decoded samples pass
// through here. The exit status is dropped: a command that fails shows up as missing output.
std::string CommandOutput(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string output;
  char buffer[4096];
  while (size_t read = std::fread(buffer, 1, sizeof buffer, pipe.get())) output.append(buffer, read);
  return output;
}

TEST(WavWriter, FfmpegReadsBackTheSamples) {
  if (std::system("ffmpeg -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs ffmpeg";
  std::vector<int16_t> samples;
  // The values wrap round the 16-bit range: i = 9 gives 38503, stored as -27033. Swapped bytes or
  // channels would thus show in the comparison.
  for (int32_t i = 0; i < 2 * 22050; ++i) samples.push_back(static_cast<int16_t>(i * 7919 - 32768));
  samples.front() = -32768;
  samples.back() = 32767;
  const std::vector<uint8_t> wav = EncodeWav(samples.data(), samples.size() / 2, 22050);
  const std::string path = testing::TempDir() + "wav_writer_" + std::to_string(getpid()) + ".wav";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), wav.size());

  EXPECT_EQ(CommandOutput("ffprobe -v error -show_entries stream=codec_name,sample_rate,channels,duration_ts "
                          "-of default=noprint_wrappers=1 " +
                          path),
            "codec_name=pcm_s16le\nsample_rate=22050\nchannels=2\nduration_ts=22050\n");
  const std::string raw = CommandOutput("ffmpeg -v error -i " + path + " -f s16le -");
  // memcmp reads this many bytes from both buffers, so the sizes must agree before it runs.
  ASSERT_EQ(raw.size(), samples.size() * 2);
  EXPECT_EQ(std::memcmp(raw.data(), samples.data(), raw.size()), 0);
  std::remove(path.c_str());
}
}  // namespace
