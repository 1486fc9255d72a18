// Our music library as the driver calls it, over real SDL audio: the disk driver records what would have
// been heard, and a driver that does not exist stands for a machine without sound.

#include "platform/music/music_player.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/whole_file.h"
#include "tests/music/test_modules.h"

using formats::XmNote;

namespace {
constexpr uint32_t SHOW_FLAGS = MUSIC_SMOOTH | MUSIC_PLAY_ONCE;

struct DiskOutput {
  std::string file = testing::TempDir() + "music_output_" + std::to_string(getpid()) + ".raw";
  DiskOutput() {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  }
  ~DiskOutput() { std::remove(file.c_str()); }

  // What the output wrote, as 16-bit stereo values (we ask for that format and allow no other).
  std::vector<int16_t> Recorded() const {
    const auto bytes = WholeFile(file);
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
  }
};

// The output runs from BASS_Start, so how much silence comes before the music depends on how busy the
// machine is; what is measured is what follows the first sound.
std::vector<int16_t> FromFirstSound(const std::vector<int16_t>& samples) {
  auto first = std::find_if(samples.begin(), samples.end(), [](int16_t value) { return value != 0; });
  return std::vector<int16_t>(first, samples.end());
}

double Rms(const std::vector<int16_t>& samples) {
  double energy = 0.0;
  for (int16_t value : samples) energy += static_cast<double>(value) * value;
  return samples.empty() ? 0.0 : std::sqrt(energy / static_cast<double>(samples.size()));
}

TEST(MusicPlayer, TheMusicPlaysOnAfterItsBufferIsFreed) {
  DiskOutput output;
  const std::vector<uint8_t> module = ToneModuleFile(2, 64, XmNote(4, 0));
  auto buffer = std::make_unique<uint8_t[]>(module.size());
  std::memcpy(buffer.get(), module.data(), module.size());

  ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr));
  ASSERT_TRUE(BASS_Start());
  const MusicHandle music =
      BASS_MusicLoad(true, buffer.get(), 0, static_cast<uint32_t>(module.size()), SHOW_FLAGS);
  ASSERT_NE(music, 0u);
  std::memset(buffer.get(), 0x5A, module.size());  // a stale copy would now play noise, a kept pointer fault
  buffer.reset();
  ASSERT_TRUE(BASS_MusicPlay(music));
  SDL_Delay(400);
  ASSERT_TRUE(BASS_Free());

  const std::vector<int16_t> heard = FromFirstSound(output.Recorded());
  ASSERT_GE(heard.size(), 2u * 44100 / 10) << "the music played for at least a tenth of a second";
  EXPECT_GT(Rms(heard), 3000.0);
}

TEST(MusicPlayer, BeforeStartAndAfterFreeNothingIsHeard) {
  DiskOutput output;
  const std::vector<uint8_t> module = ToneModuleFile(2, 64, XmNote(4, 0));
  ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr));
  EXPECT_FALSE(BASS_Init(-1, 44100, 0, nullptr)) << "the output is open already";
  const MusicHandle music =
      BASS_MusicLoad(true, module.data(), 0, static_cast<uint32_t>(module.size()), SHOW_FLAGS);
  ASSERT_TRUE(BASS_MusicPlay(music));
  SDL_Delay(100);  // paused: the disk driver writes nothing
  ASSERT_TRUE(BASS_Free());
  EXPECT_EQ(Rms(output.Recorded()), 0.0);
  EXPECT_FALSE(BASS_MusicPlay(music)) << "freed with the output";
}

TEST(MusicPlayer, LoadsOnlyWholeModulesInMemory) {
  DiskOutput output;
  const std::vector<uint8_t> module = ToneModuleFile(1, 16, XmNote(4, 0));
  std::vector<uint8_t> padded(7 + module.size(), 0);
  std::copy(module.begin(), module.end(), padded.begin() + 7);
  const std::vector<uint8_t> noise(4096, 0x33);
  const uint32_t size = static_cast<uint32_t>(module.size());
  ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr));
  struct Case {
    const char* what;
    MusicHandle handle;
    bool loads;
  };
  const Case cases[] = {
      {"a module", BASS_MusicLoad(true, module.data(), 0, size, SHOW_FLAGS), true},
      {"a module at an offset", BASS_MusicLoad(true, padded.data(), 7, size, SHOW_FLAGS), true},
      {"length 0", BASS_MusicLoad(true, module.data(), 0, 0, SHOW_FLAGS), false},
      {"from a file", BASS_MusicLoad(false, "mush.mo3", 0, 0, SHOW_FLAGS), false},
      {"no buffer", BASS_MusicLoad(true, nullptr, 0, size, SHOW_FLAGS), false},
      {"not a module", BASS_MusicLoad(true, noise.data(), 0, 4096, SHOW_FLAGS), false},
      {"a cut module", BASS_MusicLoad(true, module.data(), 0, 40, SHOW_FLAGS), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.handle != 0, c.loads) << c.what;
  EXPECT_FALSE(BASS_MusicPlay(0));
  EXPECT_FALSE(BASS_MusicPlay(99));
  EXPECT_TRUE(BASS_Free());
}

TEST(MusicPlayer, WithoutAnAudioDeviceEveryCallFailsQuietly) {
  setenv("SDL_AUDIODRIVER", "no such audio driver", 1);
  const std::vector<uint8_t> module = ToneModuleFile(1, 16, XmNote(4, 0));
  EXPECT_FALSE(BASS_Init(-1, 44100, 0, nullptr));
  EXPECT_FALSE(BASS_Start());
  const MusicHandle music =
      BASS_MusicLoad(true, module.data(), 0, static_cast<uint32_t>(module.size()), SHOW_FLAGS);
  EXPECT_EQ(music, 0u);
  EXPECT_FALSE(BASS_MusicPlay(music));
  EXPECT_FALSE(BASS_Free());
}

TEST(MusicPlayer, OnlyTheDefaultDeviceIsOffered) {
  DiskOutput output;
  EXPECT_FALSE(BASS_Init(1, 44100, 0, nullptr));
  EXPECT_FALSE(BASS_Free());
}
}  // namespace
