#include "show/music/show_song.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "formats/xm_writer.h"
#include "show/music/show_instruments.h"

using formats::WriteXm;
using formats::XM_EFFECT_PANNING;
using formats::XM_NOTE_OFF;
using formats::XM_VOLUME_BASE;
using formats::XmCell;
using formats::XmModule;
using formats::XmNote;
using formats::XmPattern;

namespace {
// A tick lasts 2.5 / tempo s. At 75, 90 and 105 that is exactly 1470, 1225 and 1050 samples at
// 44 100 Hz: the mixer counts whole samples per tick, so only such tempos keep the music on time to the
// sample. Six ticks make a row of 1/5, 1/6 or 1/7 s, so every section of whole seconds is whole rows.
constexpr uint16_t SPEED = 6;  // ticks per row
constexpr uint8_t SLOW = 75, TEMPO = 90, FAST = 105;
constexpr int32_t RowsPerSecond(int32_t tempo) {
  return tempo * 2 / (5 * SPEED);
}
// The rows are the eighths of a 12/8 bar: at tempo 90, 120 dotted quarters a minute and a bar of two
// seconds; 100 and 140 a minute at the slow and the fast tempo.
constexpr int32_t ROWS_PER_BAR = 12;
constexpr int32_t ROWS_PER_BEAT = 3;
constexpr int32_t MAX_PATTERN_ROWS = 4 * ROWS_PER_BAR;
constexpr int32_t LEAD_ECHO_ROWS = ROWS_PER_BEAT;
constexpr int32_t ARP_ECHO_ROWS = 2;  // against the beat: the echo sparkles between the notes

enum Channel : int32_t {
  CHANNEL_KICK,
  CHANNEL_SNARE,
  CHANNEL_HATS,
  CHANNEL_BASS,
  CHANNEL_PAD,  // three voices
  CHANNEL_LEAD = CHANNEL_PAD + 3,
  CHANNEL_LEAD_ECHO,
  CHANNEL_ARP,
  CHANNEL_ARP_ECHO,
  CHANNEL_CRASH,
  CHANNEL_TOM,
  CHANNEL_TEMPO,  // no notes: the tempo of each section, on its first row
  CHANNELS,
};

// Every note sets its channel's place in the stereo field: echoes answer from the other side.
constexpr uint8_t PANNING[CHANNELS] = {128, 138, 172, 128, 76, 128, 180, 110, 178, 64, 196, 150, 112, 128};
constexpr uint8_t XM_EFFECT_SPEED_TEMPO = 0x0F;  // Fxx: from 0x20 on, the tempo

// ---- Notes and chords, written as note names ("A4", "C#5", "Bb3")

uint8_t ParseNote(std::string_view name) {
  static constexpr int32_t LETTER_SEMITONES[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  int32_t semitone = LETTER_SEMITONES[name[0] - 'A'];
  size_t at = 1;
  if (name[at] == '#') ++semitone, ++at;
  if (name[at] == 'b') --semitone, ++at;
  return XmNote(name[at] - '0', semitone);
}

struct Chord {
  std::string_view name;
  const char* bass;
  const char* pad[3];
  const char* arp[4];
};

constexpr Chord CHORDS[] = {
    {"Am", "A2", {"A3", "C4", "E4"}, {"A4", "C5", "E5", "A5"}},
    {"F", "F2", {"A3", "C4", "F4"}, {"F4", "A4", "C5", "F5"}},
    {"C", "C3", {"G3", "C4", "E4"}, {"E4", "G4", "C5", "E5"}},
    {"G", "G2", {"G3", "B3", "D4"}, {"D4", "G4", "B4", "D5"}},
    {"Dm", "D3", {"A3", "D4", "F4"}, {"D4", "F4", "A4", "D5"}},
    {"Em", "E2", {"G3", "B3", "E4"}, {"E4", "G4", "B4", "E5"}},
    {"E", "E2", {"G#3", "B3", "E4"}, {"E4", "G#4", "B4", "E5"}},
    {"Fmaj7", "F2", {"A3", "C4", "E4"}, {"F4", "A4", "C5", "E5"}},
    {"Em7", "E2", {"G3", "B3", "D4"}, {"E4", "G4", "B4", "D5"}},
    {"Bb", "Bb2", {"F3", "Bb3", "D4"}, {"D4", "F4", "Bb4", "D5"}},
};

std::vector<const Chord*> ParseProgression(std::string_view progression) {
  std::vector<const Chord*> chords;
  while (!progression.empty()) {
    const size_t end = std::min(progression.find(' '), progression.size());
    const std::string_view name = progression.substr(0, end);
    chords.push_back(&*std::find_if(std::begin(CHORDS), std::end(CHORDS),
                                    [name](const Chord& chord) { return chord.name == name; }));
    progression.remove_prefix(std::min(end + 1, progression.size()));
  }
  return chords;
}

// ---- The parts, one bar (12 rows) at a time

enum DrumStyle { DRUMS_NONE, DRUMS_HATS, DRUMS_GROOVE, DRUMS_DRIVE, DRUMS_HALF_TIME, DRUMS_BUILD };

// x: hit, o: ghost (kick, snare) or open hat, c: closed hat, h: soft closed hat.
struct DrumBar {
  const char* kick;
  const char* snare;
  const char* hats;
};

constexpr DrumBar DRUM_BARS[] = {
    {"............", "............", "............"},
    {"............", "............", "chhchhchhchh"},
    {"x.....x....o", "...x.....x..", "c.hc.oc.hc.o"},
    {"x..x..x..x..", "...x.....x.o", "chhcohchhcoh"},
    {"x.........o.", "......x.....", "c..c..c..c.."},
    {"x..x..x..x..", "", "c.hc.hc.hc.h"},  // the snare of a build rises bar by bar
};

// Bass: R root, O octave above, F fifth above.
enum BassStyle { BASS_LONG, BASS_GROOVE, BASS_DRIVE, BASS_HALF_TIME };
constexpr const char* BASS_BARS[] = {"R...........", "R..R.OR..F.O", "R.RO.RR.RO.R", "R.....F....."};

// Arpeggio: the chord's four arpeggio notes by index.
enum ArpStyle { ARP_NONE, ARP_QUARTERS, ARP_EIGHTHS };
constexpr const char* ARP_BARS[] = {"............", "0.1.2.3.2.1.", "012321012321"};

// Lead melodies, one bar a line: note names, "." holds, "^^" releases.
using Phrase = std::span<const char* const>;

constexpr const char* MAIN_THEME[] = {
    "A4 . C5 E5 . . A5 . G5 E5 . .",  "F5 . E5 C5 . . A4 . . C5 . .",  "E5 . D5 C5 . . G4 . C5 E5 . G5",
    "G5 . . D5 . . B4 . . ^^ . .",    "A4 . C5 E5 . . A5 . B5 C6 . .", "A5 . G5 F5 . . C5 . . A4 . .",
    "G4 . C5 E5 . . G5 . E5 C5 . D5", "D5 . . . . . B4 . . G4 . .",    "E5 . E5 A5 . . G5 . E5 D5 . C5",
    "C5 . . A4 . . F5 . . E5 . .",    "E5 . G5 C6 . . B5 . G5 E5 . .", "D5 . . B4 . D5 G5 . . ^^ . .",
};
constexpr const char* LOGO_THEME[] = {
    "C5 . . . . . A4 . . . . .",
    "B4 . . . . . D5 . . . . .",
    "E5 . . . . . . . . . . .",
    ". . . . . . ^^ . . . . .",
};
constexpr const char* CHAMPI_THEME[] = {
    "A4 . C5 F5 . . E5 . . C5 . .",
    "B4 . D5 G5 . . F5 . D5 B4 . .",
    "G4 . B4 E5 . . D5 . B4 G4 . .",
    "A4 . . . . . E5 . . C5 . .",
};
constexpr const char* MANOR_THEME[] = {
    "D5 . . . . . F5 . . E5 . D5",
    "C5 . . . . . E5 . . A4 . .",
    "G#4 . . B4 . . E5 . . D5 . .",
    "C5 . . . . . . . . ^^ . .",
};
constexpr const char* CLIMAX_THEME[] = {
    "E5 . E5 A5 . . G5 . E5 D5 . C5", "C5 . . A4 . . F5 . . E5 . .",   "E5 . G5 C6 . . B5 . G5 E5 . .",
    "D5 . . B4 . D5 G5 . . E5 . D5",  "A4 . C5 E5 . . A5 . B5 C6 . .", "A5 . G5 F5 . . C5 . . A4 . .",
    "G4 . C5 E5 . . G5 . E5 C5 . D5", "D5 . . . . . B4 . . G4 . .",
};
constexpr const char* WAGON_THEME[] = {
    "C5 . E5 G5 . . E5 . D5 C5 . .", "B4 . D5 G5 . . D5 . B4 G4 . .", "A4 . C5 E5 . . C6 . B5 A5 . .",
    "F5 . E5 C5 . . A4 . . C5 . D5", "E5 . G5 C6 . . G5 . E5 C5 . .", "D5 . G5 B5 . . A5 . G5 D5 . .",
    "C5 . E5 A5 . . G5 . E5 C5 . .", "A4 . C5 F5 . . E5 . D5 ^^ . .",
};
constexpr const char* OUTRO_THEME[] = {
    "C5 . . . . . A4 . . . . .",
    "B4 . . . . . D5 . . . . .",
    "A4 . . . . . . . . . . .",
};

// ---- The sections, in show order

struct SectionPlan {
  const char* progression;  // chords a bar each, repeated
  DrumStyle drums;
  int32_t drumsFrom, drumsUntil;  // bars of the section; a partial last bar is a fill
  BassStyle bass;
  int32_t bassFrom;
  ArpStyle arp;
  int32_t arpFrom;
  Phrase lead;
  uint8_t padVolume;
  int32_t padFadeInBars;  // the pad swells to its volume over these bars
  bool crash;             // a cymbal opens the section
  int32_t releaseBar;     // from this bar every voice is let go and the section rings out; -1 none
};

// Where a section stands in the song as a whole.
struct SectionMood {
  uint8_t tempo;     // SLOW, TEMPO or FAST
  int8_t transpose;  // semitones added to every pitched note: the section's key against A minor
  double level;      // every volume of the section scaled by it: the song's dynamics
};

constexpr int32_t ALL = 1 << 20;  // bars: to the end of the section

// Sections end at SHOW_SECTION_ENDS: the tunnel opening, the zombie, the logo and the first load, the
// hills, the mushrooms, the girl and the second load, the way to the manor, the kitchen, the trap and the
// last load, the wagon, the finale. A minor throughout but for the zombie's Phrygian B flat, the manor's
// harmonic minor, the trap's climb to B minor and the wagon's C major; the manor drags at the slow tempo,
// the wagon races at the fast one. The quiet opening, logo, girl and finale frame the loud hills, trap
// and wagon.
const SectionPlan SECTIONS[SHOW_SECTION_COUNT] = {
    {"Am G F G", DRUMS_HATS, 8, ALL, BASS_LONG, 8, ARP_QUARTERS, 4, {}, 30, 4, false, -1},
    {"Am Bb Am G", DRUMS_GROOVE, 0, ALL, BASS_GROOVE, 0, ARP_EIGHTHS, 0, {}, 24, 0, true, -1},
    {"F G Am Am", DRUMS_NONE, 0, 0, BASS_LONG, 0, ARP_NONE, 0, LOGO_THEME, 34, 0, true, -1},
    {"Am F C G", DRUMS_DRIVE, 0, ALL, BASS_DRIVE, 0, ARP_QUARTERS, 0, MAIN_THEME, 22, 0, true, -1},
    {"F G Em Am", DRUMS_DRIVE, 0, ALL, BASS_GROOVE, 0, ARP_EIGHTHS, 0, CHAMPI_THEME, 22, 0, true, -1},
    {"Fmaj7 Em7", DRUMS_NONE, 0, 0, BASS_LONG, 0, ARP_QUARTERS, 0, {}, 32, 1, false, -1},
    {"Dm Am E Am", DRUMS_HALF_TIME, 0, ALL, BASS_HALF_TIME, 0, ARP_NONE, 0, MANOR_THEME, 28, 0, true, -1},
    {"Dm Em F G F G E E", DRUMS_BUILD, 0, ALL, BASS_DRIVE, 0, ARP_EIGHTHS, 0, {}, 26, 0, true, -1},
    {"Am F C G", DRUMS_DRIVE, 0, ALL, BASS_DRIVE, 0, ARP_EIGHTHS, 0, CLIMAX_THEME, 24, 0, true, -1},
    {"C G Am F", DRUMS_DRIVE, 0, ALL, BASS_DRIVE, 0, ARP_EIGHTHS, 0, WAGON_THEME, 24, 0, true, -1},
    {"F G Am Am Am", DRUMS_GROOVE, 0, 1, BASS_LONG, 0, ARP_NONE, 0, OUTRO_THEME, 32, 0, true, 4},
};
const SectionMood MOODS[SHOW_SECTION_COUNT] = {
    {TEMPO, 0, 0.6},   // tunnel opening
    {TEMPO, 0, 0.8},   // zombie, Phrygian
    {TEMPO, 0, 0.5},   // logo
    {TEMPO, 0, 0.95},  // hills
    {TEMPO, 0, 0.8},   // mushrooms
    {TEMPO, 0, 0.35},  // girl
    {SLOW, 0, 0.7},    // way to the manor, harmonic minor
    {TEMPO, 0, 0.7},   // kitchen
    {TEMPO, 2, 1.0},   // trap, in B minor
    {FAST, 0, 0.95},   // wagon, in C major
    {TEMPO, 0, 0.55},  // finale
};

// ---- Writing cells

constexpr uint8_t KICK_VOLUME = 60, GHOST_KICK_VOLUME = 40;
constexpr uint8_t SNARE_VOLUME = 46, GHOST_SNARE_VOLUME = 22;
constexpr uint8_t CLOSED_HAT_VOLUME = 30, SOFT_HAT_VOLUME = 18, OPEN_HAT_VOLUME = 26;
constexpr uint8_t BASS_VOLUME = 46;
constexpr uint8_t LEAD_VOLUME = 38;
constexpr uint8_t ARP_VOLUME = 22, ARP_OFF_BEAT_VOLUME = 15;
constexpr uint8_t CRASH_VOLUME = 34;
constexpr double LEAD_ECHO_LEVEL = 0.45, ARP_ECHO_LEVEL = 0.5;

// The cells of one section.
struct SongGrid {
  int32_t rows;
  std::vector<XmCell> cells;
  double level;       // of the section's volumes
  int32_t transpose;  // of its pitched notes

  SongGrid(int32_t totalRows, const SectionMood& mood)
      : rows(totalRows),
        cells(static_cast<size_t>(totalRows) * CHANNELS),
        level(mood.level),
        transpose(mood.transpose) {}
  XmCell& At(int32_t row, int32_t channel) { return cells[static_cast<size_t>(row) * CHANNELS + channel]; }

  void Play(int32_t row, int32_t channel, uint8_t note, uint8_t instrument, uint8_t volume) {
    const auto scaled = static_cast<uint8_t>(std::min(64.0, volume * level + 0.5));
    At(row, channel) = {note, instrument, static_cast<uint8_t>(XM_VOLUME_BASE + scaled), XM_EFFECT_PANNING,
                        PANNING[channel]};
  }
  // A note of the bass, pad, lead or arpeggio, in the section's key.
  void PlayPitched(int32_t row, int32_t channel, std::string_view note, uint8_t instrument, uint8_t volume,
                   int32_t interval = 0) {
    Play(row, channel, static_cast<uint8_t>(ParseNote(note) + transpose + interval), instrument, volume);
  }
  void Release(int32_t row, int32_t channel) { At(row, channel) = {XM_NOTE_OFF, 0, 0, 0, 0}; }
};

// One bar, or the part of it that fits the section.
struct Bar {
  int32_t row;    // first row in the song
  int32_t rows;   // 12, or 6 for the half bar that ends some sections
  int32_t index;  // bar number within the section
};

void WriteDrumBar(SongGrid& grid, const Bar& bar, DrumStyle style, int32_t sectionBars) {
  const DrumBar& pattern = DRUM_BARS[style];
  for (int32_t i = 0; i < bar.rows; ++i) {
    const int32_t row = bar.row + i;
    if (pattern.kick[i] != '.')
      grid.Play(row, CHANNEL_KICK, XmNote(4, 0), INSTRUMENT_KICK,
                pattern.kick[i] == 'x' ? KICK_VOLUME : GHOST_KICK_VOLUME);
    if (style != DRUMS_BUILD && pattern.snare[i] != '.')
      grid.Play(row, CHANNEL_SNARE, XmNote(4, 0), INSTRUMENT_SNARE,
                pattern.snare[i] == 'x' ? SNARE_VOLUME : GHOST_SNARE_VOLUME);
    const char hat = pattern.hats[i];
    if (hat != '.')
      grid.Play(row, CHANNEL_HATS, XmNote(4, 0), hat == 'o' ? INSTRUMENT_OPEN_HAT : INSTRUMENT_CLOSED_HAT,
                hat == 'o'   ? OPEN_HAT_VOLUME
                : hat == 'c' ? CLOSED_HAT_VOLUME
                             : SOFT_HAT_VOLUME);
  }
  if (style == DRUMS_BUILD) {
    // Every other beat, then every beat, then every eighth over the last quarter of the build, ever louder.
    const int32_t step = bar.index * 4 < sectionBars       ? 2 * ROWS_PER_BEAT
                         : bar.index * 4 < sectionBars * 3 ? ROWS_PER_BEAT
                                                           : 1;
    for (int32_t i = 0; i < bar.rows; i += step) {
      const int32_t progress = (bar.index * ROWS_PER_BAR + i) * 30 / (sectionBars * ROWS_PER_BAR);
      grid.Play(bar.row + i, CHANNEL_SNARE, XmNote(4, 0), INSTRUMENT_SNARE,
                static_cast<uint8_t>(GHOST_SNARE_VOLUME + progress));
    }
  }
}

// The part of a bar that ends a section: toms falling from high to low between the strokes of a snare
// roll, swelling into the next section.
void WriteFill(SongGrid& grid, const Bar& bar) {
  grid.Play(bar.row, CHANNEL_KICK, XmNote(4, 0), INSTRUMENT_KICK, KICK_VOLUME);
  for (int32_t i = 0; i < bar.rows; ++i) {
    const auto swell =
        static_cast<uint8_t>(GHOST_SNARE_VOLUME + i * (SNARE_VOLUME + 10 - GHOST_SNARE_VOLUME) / bar.rows);
    if (i % 2 == 0) {
      grid.Play(bar.row + i, CHANNEL_TOM, static_cast<uint8_t>(XmNote(4, 9) - 9 * i / bar.rows),
                INSTRUMENT_TOM, static_cast<uint8_t>(swell + 8));
    } else {
      grid.Play(bar.row + i, CHANNEL_SNARE, XmNote(4, 0), INSTRUMENT_SNARE, swell);
    }
  }
}

void WriteBassBar(SongGrid& grid, const Bar& bar, BassStyle style, const Chord& chord) {
  for (int32_t i = 0; i < bar.rows; ++i) {
    const char step = BASS_BARS[style][i];
    if (step == '.') continue;
    grid.PlayPitched(bar.row + i, CHANNEL_BASS, chord.bass, INSTRUMENT_BASS, BASS_VOLUME,
                     step == 'O'   ? 12
                     : step == 'F' ? 7
                                   : 0);
  }
}

void WriteArpBar(SongGrid& grid, const Bar& bar, ArpStyle style, const Chord& chord) {
  for (int32_t i = 0; i < bar.rows; ++i) {
    const char step = ARP_BARS[style][i];
    if (step == '.') continue;
    grid.PlayPitched(bar.row + i, CHANNEL_ARP, chord.arp[step - '0'], INSTRUMENT_PLUCK,
                     i % ROWS_PER_BEAT == 0 ? ARP_VOLUME : ARP_OFF_BEAT_VOLUME);
  }
}

void WritePadBar(SongGrid& grid, const Bar& bar, const SectionPlan& plan, const Chord& chord) {
  int32_t volume = plan.padVolume;
  if (bar.index < plan.padFadeInBars) volume = volume * (bar.index + 1) / (plan.padFadeInBars + 1);
  for (int32_t voice = 0; voice < 3; ++voice)
    grid.PlayPitched(bar.row, CHANNEL_PAD + voice, chord.pad[voice], INSTRUMENT_PAD,
                     static_cast<uint8_t>(volume));
}

void WriteLeadBar(SongGrid& grid, const Bar& bar, std::string_view line) {
  for (int32_t i = 0; i < bar.rows && !line.empty(); ++i) {
    const size_t end = std::min(line.find(' '), line.size());
    const std::string_view token = line.substr(0, end);
    if (token == "^^") {
      grid.Release(bar.row + i, CHANNEL_LEAD);
    } else if (token != ".") {
      grid.PlayPitched(bar.row + i, CHANNEL_LEAD, token, INSTRUMENT_LEAD, LEAD_VOLUME);
    }
    line.remove_prefix(std::min(end + 1, line.size()));
  }
}

void ReleaseEveryVoice(SongGrid& grid, int32_t row) {
  for (int32_t channel :
       {int32_t{CHANNEL_BASS}, CHANNEL_PAD + 0, CHANNEL_PAD + 1, CHANNEL_PAD + 2, int32_t{CHANNEL_LEAD}})
    grid.Release(row, channel);
}

void WriteSection(SongGrid& grid, const SectionPlan& plan, int32_t firstRow, int32_t rows) {
  const std::vector<const Chord*> chords = ParseProgression(plan.progression);
  const int32_t bars = (rows + ROWS_PER_BAR - 1) / ROWS_PER_BAR;
  if (plan.crash) grid.Play(firstRow, CHANNEL_CRASH, XmNote(4, 0), INSTRUMENT_CRASH, CRASH_VOLUME);
  for (int32_t index = 0; index < bars; ++index) {
    const Bar bar{firstRow + index * ROWS_PER_BAR, std::min(ROWS_PER_BAR, rows - index * ROWS_PER_BAR),
                  index};
    if (plan.releaseBar >= 0 && index >= plan.releaseBar) {
      if (index == plan.releaseBar) ReleaseEveryVoice(grid, bar.row);
      continue;
    }
    const Chord& chord = *chords[index % chords.size()];
    WritePadBar(grid, bar, plan, chord);
    if (index >= plan.drumsFrom && index < plan.drumsUntil) {
      if (bar.rows < ROWS_PER_BAR) {
        WriteFill(grid, bar);
      } else {
        WriteDrumBar(grid, bar, plan.drums, bars);
      }
    }
    if (index >= plan.bassFrom) WriteBassBar(grid, bar, plan.bass, chord);
    if (index >= plan.arpFrom) WriteArpBar(grid, bar, plan.arp, chord);
    if (!plan.lead.empty()) WriteLeadBar(grid, bar, plan.lead[index % plan.lead.size()]);
  }
}

// Repeats a channel's notes on its echo channel a little later and quieter.
void WriteEcho(SongGrid& grid, int32_t from, int32_t to, int32_t delayRows, double level) {
  for (int32_t row = grid.rows - 1 - delayRows; row >= 0; --row) {
    XmCell echo = grid.At(row, from);
    if (echo.note == 0) continue;
    if (echo.volume)
      echo.volume = static_cast<uint8_t>(XM_VOLUME_BASE + (echo.volume - XM_VOLUME_BASE) * level);
    if (echo.effect == XM_EFFECT_PANNING) echo.parameter = PANNING[to];
    grid.At(row + delayRows, to) = echo;
  }
}

XmPattern CutPattern(SongGrid& grid, int32_t firstRow, int32_t rows) {
  XmPattern pattern;
  pattern.rows = rows;
  const auto begin = grid.cells.begin() + static_cast<std::ptrdiff_t>(firstRow) * CHANNELS;
  pattern.cells.assign(begin, begin + static_cast<std::ptrdiff_t>(rows) * CHANNELS);
  return pattern;
}
}  // namespace

ShowSong ComposeShowSong() {
  ShowSong song;
  XmModule& module = song.module;
  module.name = "Lumavo: mush";
  module.channels = CHANNELS;
  module.speed = SPEED;
  module.tempo = TEMPO;
  module.instruments = ShowInstruments();

  // Each section is written and cut into patterns on its own: patterns never straddle a section, so each
  // boundary is also a change of order, and the section's tempo is set on its first row.
  int32_t sectionStart = 0;
  for (int32_t section = 0; section < SHOW_SECTION_COUNT; ++section) {
    const SectionPlan& plan = SECTIONS[section];
    const SectionMood& mood = MOODS[section];
    const int32_t rows = (SHOW_SECTION_ENDS[section] - sectionStart) * RowsPerSecond(mood.tempo);
    SongGrid grid(rows, mood);
    WriteSection(grid, plan, 0, rows);
    WriteEcho(grid, CHANNEL_LEAD, CHANNEL_LEAD_ECHO, LEAD_ECHO_ROWS, LEAD_ECHO_LEVEL);
    WriteEcho(grid, CHANNEL_ARP, CHANNEL_ARP_ECHO, ARP_ECHO_ROWS, ARP_ECHO_LEVEL);
    grid.At(0, CHANNEL_TEMPO) = {0, 0, 0, XM_EFFECT_SPEED_TEMPO, mood.tempo};
    for (int32_t row = 0; row < rows; row += MAX_PATTERN_ROWS) {
      module.orders.push_back(static_cast<uint8_t>(module.patterns.size()));
      module.patterns.push_back(CutPattern(grid, row, std::min(MAX_PATTERN_ROWS, rows - row)));
      song.orderSections.push_back(section);
    }
    sectionStart = SHOW_SECTION_ENDS[section];
  }
  return song;
}

std::vector<uint8_t> ComposeShowModule() {
  return WriteXm(ComposeShowSong().module);
}
