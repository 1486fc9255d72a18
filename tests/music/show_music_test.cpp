// The show's music as libopenmpt plays it: its length, where its sections change and its tempo with them,
// its levels and loudness range, its tuning and the XM file it is written as.

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "formats/xm_writer.h"
#include "platform/music/module_renderer.h"
#include "platform/music/wav_writer.h"
#include "show/music/show_instruments.h"
#include "show/music/show_song.h"
#include "tests/music/test_modules.h"

using formats::WriteXm;
using formats::XM_EFFECT_PANNING;
using formats::XM_NOTE_OFF;
using formats::XM_VOLUME_BASE;
using formats::XmCell;
using formats::XmInstrument;
using formats::XmModule;
using formats::XmNote;

namespace {
struct ModuleDeleter {
  void operator()(openmpt_module* module) const { openmpt_module_destroy(module); }
};
using Module = std::unique_ptr<openmpt_module, ModuleDeleter>;

// Yields an empty Module when libopenmpt refuses the bytes; the callers assert on that before
// using it. The bytes may go once the module is made, so a temporary such as WriteXm's result can
// be passed.
Module Open(const std::vector<uint8_t>& file) {
  return Module(openmpt_module_create_from_memory2(file.data(), file.size(), openmpt_log_func_silent, nullptr,
                                                   openmpt_error_func_ignore, nullptr, nullptr, nullptr,
                                                   nullptr));
}

// The song and its XM file are composed once for the suite and shared, so a test must not change
// them: the others work from the same objects.
struct ShowMusicTest : testing::Test {
  static void SetUpTestSuite() {
    song = new ShowSong(ComposeShowSong());
    file = new std::vector<uint8_t>(ComposeShowModule());
  }
  static void TearDownTestSuite() {
    delete song;
    delete file;
  }
  // The whole song mixed as the show mixes it, 44 100 Hz stereo.
  static std::vector<int16_t> Mixed() {
    ModuleRenderer renderer;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has one
    // to return.
    EXPECT_TRUE(renderer.Load(file->data(), file->size(), RATE));
    std::vector<int16_t> samples(2 * static_cast<size_t>(SHOW_SECTION_ENDS.back()) * RATE);
    EXPECT_EQ(renderer.Render(samples.data(), samples.size() / 2), samples.size() / 2);
    return samples;
  }
  static constexpr int32_t RATE = 44100;
  static ShowSong* song;
  static std::vector<uint8_t>* file;
};
ShowSong* ShowMusicTest::song = nullptr;
std::vector<uint8_t>* ShowMusicTest::file = nullptr;

TEST_F(ShowMusicTest, LastsAsLongAsTheShow) {
  const Module module = Open(*file);
  ASSERT_TRUE(module);
  EXPECT_NEAR(openmpt_module_get_duration_seconds(module.get()), 210.0, 2.0);
  EXPECT_EQ(openmpt_module_get_num_orders(module.get()), static_cast<int32_t>(song->orderSections.size()));
}

TEST_F(ShowMusicTest, ComesOutTheSameEveryTime) {
  EXPECT_EQ(ComposeShowModule(), *file);
}

// Played through, the order position changes section exactly at the show's segment boundaries.
TEST_F(ShowMusicTest, SectionsChangeAtTheSegmentBoundaries) {
  const Module module = Open(*file);
  ASSERT_TRUE(module);
  openmpt_module_set_repeat_count(module.get(), 0);
  // The show's rate: the tempo makes whole samples per tick there and nowhere near it.
  constexpr int32_t RATE = 44100, STEP = 44;  // a millisecond at a time
  int16_t samples[2 * STEP];
  std::vector<double> changes;  // seconds at which the playing section changed
  std::set<int32_t> tempos;
  // Starts at the opening section, so the opening itself is not recorded as a change.
  int32_t section = 0;
  size_t frames = 0;
  while (const size_t rendered = openmpt_module_read_interleaved_stereo(module.get(), RATE, STEP, samples)) {
    // Counted before the position is looked at, so a change is dated to the end of the step it
    // fell in, up to 44 frames late. A boundary at 30 s, frame 1323000, would be noted after step
    // 30069 at frame 1323036, or 30.0008 s; the tolerance of 0.0015 s below allows for this.
    frames += rendered;
    const int32_t order = openmpt_module_get_current_order(module.get());
    // After the last row the position falls back to the start: the song is over.
    if (order < 0 || song->orderSections[order] < section) break;
    tempos.insert(openmpt_module_get_current_tempo(module.get()));
    if (song->orderSections[order] != section) {
      EXPECT_EQ(song->orderSections[order], section + 1) << "sections play in order";
      section = song->orderSections[order];
      changes.push_back(static_cast<double>(frames) / RATE);
    }
  }
  // The last entry of SHOW_SECTION_ENDS is the song's end, where no section follows, hence one
  // change fewer. The loop indexes both lists, so the count must hold first.
  ASSERT_EQ(changes.size(), SHOW_SECTION_ENDS.size() - 1);
  for (size_t i = 0; i < changes.size(); ++i)
    EXPECT_NEAR(changes[i], SHOW_SECTION_ENDS[i], 0.0015) << "boundary " << i;
  EXPECT_GE(tempos.size(), 2u) << "the song changes its tempo, and keeps time through the changes";
}

// The loudness range of EBU R 128 (the spread of the three-second loudness, quiet sections against loud
// ones), as ffmpeg's meter measures it.
TEST_F(ShowMusicTest, HasQuietAndLoudSections) {
  if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ffmpeg to measure with";
  const std::vector<int16_t> samples = Mixed();
  const std::filesystem::path wav =
      std::filesystem::temp_directory_path() / ("vrn_show_music_" + std::to_string(getpid()) + ".wav");
  const std::vector<uint8_t> bytes = EncodeWav(samples.data(), samples.size() / 2, RATE);
  std::ofstream(wav, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // ebur128 prints its summary on stderr, which 2>&1 brings into the pipe; -f null discards the
  // decoded audio.
  const std::string command =
      "ffmpeg -hide_banner -nostats -i '" + wav.string() + "' -af ebur128 -f null - 2>&1";
  FILE* meter = popen(command.c_str(), "r");
  ASSERT_NE(meter, nullptr);
  // Stays at -1 if no line matches, so a run without a measurement fails the check. A line must
  // begin with LRA: to match, as the summary's does; the running log has a bracketed prefix and is
  // passed over.
  double range = -1;
  char line[256];
  while (std::fgets(line, sizeof line, meter)) std::sscanf(line, " LRA: %lf LU", &range);
  pclose(meter);
  std::filesystem::remove(wav);
  EXPECT_GE(range, 5.0);
}

TEST_F(ShowMusicTest, EverySectionIsAudibleAndNothingClips) {
  const std::vector<int16_t> samples = Mixed();
  int32_t start = 0;
  for (int32_t section = 0; section < SHOW_SECTION_COUNT; ++section) {
    double energy = 0.0;
    int32_t peak = 0;
    const size_t from = 2 * static_cast<size_t>(start) * RATE,
                 to = 2 * static_cast<size_t>(SHOW_SECTION_ENDS[section]) * RATE;
    for (size_t i = from; i < to; ++i) {
      energy += static_cast<double>(samples[i]) * samples[i];
      peak = std::max(peak, std::abs(static_cast<int32_t>(samples[i])));
    }
    // Mean square over both channels against full scale. The floor of -32 dB is an RMS of about
    // 823 out of 32768; the peak limit of 29000 lies about 1 dB below full scale. Complete silence
    // gives minus infinity and fails too.
    const double rmsDb = 10.0 * std::log10(energy / static_cast<double>(to - from) / (32768.0 * 32768.0));
    EXPECT_GT(rmsDb, -32.0) << "section " << section;
    EXPECT_LT(peak, 29000) << "section " << section << " leaves headroom";
    start = SHOW_SECTION_ENDS[section];
  }
}

// The strongest repetition of a steady tone gives its pitch.
double PitchOf(const std::vector<int16_t>& stereo, int32_t rate, double lowestHz, double highestHz) {
  std::vector<double> left;
  for (size_t i = 0; i < stereo.size(); i += 2) left.push_back(stereo[i]);
  int32_t bestLag = 0;
  double best = -1.0;
  // The lags run from the shortest period to the longest: for 440 Hz, searched from 293 to 660 Hz,
  // from 66 to 150 frames. The sums are not normalised, so longer lags, with fewer products, weigh
  // slightly less. The callers' narrow range keeps out lags of half and double the period.
  for (int32_t lag = static_cast<int32_t>(rate / highestHz); lag <= rate / lowestHz; ++lag) {
    double sum = 0.0;
    for (size_t i = 0; i + lag < left.size(); ++i) sum += left[i] * left[i + lag];
    if (sum > best) best = sum, bestLag = lag;
  }
  // Whole lags limit the precision: 440 Hz is 100.2 frames, found as 100, which reads 441 Hz,
  // within the 1% the test allows.
  return static_cast<double>(rate) / bestLag;
}

TEST(ShowInstruments, PlayInConcertPitch) {
  struct Case {
    ShowInstrument instrument;
    uint8_t note;
    double hz;
  };
  const Case cases[] = {
      {INSTRUMENT_BASS, XmNote(2, 9), 110.0},
      {INSTRUMENT_LEAD, XmNote(4, 9), 440.0},
      {INSTRUMENT_PLUCK, XmNote(4, 9), 440.0},
      {INSTRUMENT_PAD, XmNote(3, 9), 220.0},
  };
  const std::vector<XmInstrument> instruments = ShowInstruments();
  constexpr int32_t RATE = 44100;
  for (const Case& c : cases) {
    SCOPED_TRACE(instruments[c.instrument - 1].name);
    const std::vector<uint8_t> file = WriteXm(ToneModule(1, 12, c.note, instruments[c.instrument - 1]));
    ModuleRenderer renderer;
    ASSERT_TRUE(renderer.Load(file.data(), file.size(), RATE, MUSIC_SMOOTH | MUSIC_PLAY_ONCE));
    std::vector<int16_t> samples(2 * RATE / 2);  // the first half second, past the attack
    renderer.Render(samples.data(), samples.size() / 2);
    samples.erase(samples.begin(), samples.begin() + 2 * RATE / 10);
    EXPECT_NEAR(PitchOf(samples, RATE, c.hz / 1.5, c.hz * 1.5) / c.hz, 1.0, 0.01);
  }
}

// How strongly the left channel repeats itself at its best lag between `lowestHz` and `highestHz`: the
// correlation with itself one period later, 1 for a steady tone and near 0 for noise; and that pitch.
struct Periodicity {
  double hz, strength;
};
// Unlike PitchOf, this divides each sum by the energy of the two stretches compared, so a drum
// that dies away is not marked down for its quieter later part, and strengths can be held against
// a fixed threshold.
Periodicity PeriodicityOf(const std::vector<int16_t>& stereo, int32_t rate, double lowestHz,
                          double highestHz) {
  std::vector<double> left;
  for (size_t i = 0; i < stereo.size(); i += 2) left.push_back(stereo[i]);
  Periodicity best = {0.0, -1.0};
  for (int32_t lag = static_cast<int32_t>(rate / highestHz); lag <= rate / lowestHz; ++lag) {
    double product = 0.0, early = 0.0, late = 0.0;
    for (size_t i = 0; i + lag < left.size(); ++i) {
      product += left[i] * left[i + lag];
      early += left[i] * left[i];
      late += left[i + lag] * left[i + lag];
    }
    // The small term keeps silence from giving 0/0: it scores 0, which beats the starting -1 but
    // fails the test's 0.5.
    const double strength = product / std::sqrt(early * late + 1e-9);
    if (strength > best.strength) best = {static_cast<double>(rate) / lag, strength};
  }
  return best;
}

// The drums have bodies: the kick's pitch falls from a knock to its low tone, the snare and the tom ring
// at a pitch of their own under their noise.
TEST(ShowInstruments, DrumsRingAtAPitch) {
  struct Case {
    ShowInstrument instrument;
    double fromSeconds, toSeconds;
    double lowestHz, highestHz;
  };
  // The kick is measured twice: early for the knock, between 90 and 300 Hz, and from 0.15 s for
  // the low tone, between 35 and 80 Hz. The late window of 0.2 s holds seven periods even at 35
  // Hz.
  const Case cases[] = {
      {INSTRUMENT_KICK, 0.002, 0.03, 90.0, 300.0},
      {INSTRUMENT_KICK, 0.15, 0.35, 35.0, 80.0},
      {INSTRUMENT_SNARE, 0.02, 0.15, 150.0, 260.0},
      {INSTRUMENT_TOM, 0.1, 0.3, 110.0, 170.0},
  };
  const std::vector<XmInstrument> instruments = ShowInstruments();
  constexpr int32_t RATE = 44100;
  for (const Case& c : cases) {
    SCOPED_TRACE(instruments[c.instrument - 1].name + " from " + std::to_string(c.fromSeconds));
    const std::vector<uint8_t> file = WriteXm(ToneModule(1, 12, XmNote(4, 0), instruments[c.instrument - 1]));
    ModuleRenderer renderer;
    ASSERT_TRUE(renderer.Load(file.data(), file.size(), RATE, MUSIC_SMOOTH | MUSIC_PLAY_ONCE));
    std::vector<int16_t> samples(2 * static_cast<size_t>(c.toSeconds * RATE));
    renderer.Render(samples.data(), samples.size() / 2);
    // Cut to whole frames before doubling, so left and right keep their places: 0.002 s is 88.2
    // frames, cut to 88, or 176 values.
    samples.erase(samples.begin(), samples.begin() + 2 * static_cast<ptrdiff_t>(c.fromSeconds * RATE));
    const Periodicity tone = PeriodicityOf(samples, RATE, c.lowestHz, c.highestHz);
    EXPECT_GT(tone.strength, 0.5) << "at " << tone.hz << " Hz";
    EXPECT_GT(tone.hz, c.lowestHz);
    // A best lag at the edge of the search may be no peak, merely a correlation still rising
    // there. The shortest lag gives highestHz or slightly more and fails here: for 80 Hz that is
    // 551 frames, 80.04 Hz.
    EXPECT_LT(tone.hz, c.highestHz);
  }
}

TEST(XmWriter, LibopenmptReadsBackWhatWasWritten) {
  XmModule written = ToneModule(2, 5, XmNote(4, 0));
  written.channels = 3;
  written.orders = {1, 0, 1};
  written.instruments.push_back(SineInstrument());
  written.instruments.back().name = "second";
  written.patterns[0].rows = 3;
  // Cells lie row by row, so an index is row * channels + channel, and the count must follow the
  // new sizes. With three channels, cell 4 is row 1, channel 1, and cell 8 is row 2, channel 2.
  written.patterns[0].cells.assign(3 * 3, XmCell{});
  written.patterns[0].cells[0] = {XmNote(4, 0), 1, XM_VOLUME_BASE + 64, XM_EFFECT_PANNING,
                                  0x40};                       // all fields
  written.patterns[0].cells[4] = {XmNote(6, 11), 2, 0, 0, 0};  // some
  written.patterns[0].cells[8] = {XM_NOTE_OFF, 0, 0, 0, 0};
  // Pattern 1 keeps the five rows ToneModule gave it, so cell 14 is its very last: row 4, channel
  // 2.
  written.patterns[1].cells.assign(5 * 3, XmCell{});
  written.patterns[1].cells[14] = {XmNote(0, 0), 2, XM_VOLUME_BASE + 5, 0, 0};

  const Module module = Open(WriteXm(written));
  ASSERT_TRUE(module);
  openmpt_module* m = module.get();
  EXPECT_EQ(openmpt_module_get_num_channels(m), 3);
  ASSERT_EQ(openmpt_module_get_num_orders(m), 3);
  for (int32_t order = 0; order < 3; ++order)
    EXPECT_EQ(openmpt_module_get_order_pattern(m, order), written.orders[order]);
  EXPECT_EQ(openmpt_module_get_pattern_num_rows(m, 0), 3);
  EXPECT_EQ(openmpt_module_get_pattern_num_rows(m, 1), 5);
  ASSERT_EQ(openmpt_module_get_num_instruments(m), 2);
  // Index 1 is the second instrument: names count from 0 here, though cells number instruments
  // from 1.
  const char* name = openmpt_module_get_instrument_name(m, 1);
  EXPECT_STREQ(name, "second");
  // The string is the caller's to release but was allocated by libopenmpt, so its own function
  // must free it.
  openmpt_free_string(name);

  const auto command = [m](int32_t pattern, int32_t row, int32_t channel, int command) {
    return openmpt_module_get_pattern_row_channel_command(m, pattern, row, channel, command);
  };
  // libopenmpt counts notes from an octave below XM's C-0.
  const auto note = [](uint8_t xmNote) { return xmNote + 12; };
  constexpr uint8_t LIBOPENMPT_KEY_OFF = 0xFF;
  EXPECT_EQ(command(0, 0, 0, OPENMPT_MODULE_COMMAND_NOTE), note(XmNote(4, 0)));
  EXPECT_EQ(command(0, 0, 0, OPENMPT_MODULE_COMMAND_VOLUME), 64);
  EXPECT_EQ(command(0, 0, 0, OPENMPT_MODULE_COMMAND_PARAMETER), 0x40);
  EXPECT_EQ(command(0, 1, 1, OPENMPT_MODULE_COMMAND_NOTE), note(XmNote(6, 11)));
  EXPECT_EQ(command(0, 1, 1, OPENMPT_MODULE_COMMAND_INSTRUMENT), 2);
  EXPECT_EQ(command(0, 2, 2, OPENMPT_MODULE_COMMAND_NOTE), LIBOPENMPT_KEY_OFF);
  // Cell 6 shares its row with the key-off in cell 8; a writer that lost an empty cell would shift
  // what follows it.
  EXPECT_EQ(command(0, 2, 0, OPENMPT_MODULE_COMMAND_NOTE), 0) << "an empty cell";
  EXPECT_EQ(command(1, 4, 2, OPENMPT_MODULE_COMMAND_NOTE), note(XmNote(0, 0)));
  EXPECT_EQ(command(1, 4, 2, OPENMPT_MODULE_COMMAND_VOLUME), 5);
}
}  // namespace
