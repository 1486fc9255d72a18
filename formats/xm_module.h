#pragma once
// A module in the shape of an Extended Module (XM) file, FastTracker 2's format, which libopenmpt reads:
// channels of pattern cells played in the order of an order list, and instruments of one 16-bit sample each
// with a volume envelope. formats/xm_writer.h turns it into the file.

#include <cstdint>
#include <string>
#include <vector>

namespace formats {

inline constexpr uint8_t XM_NOTE_OFF = 97;          // releases the playing note (key off)
inline constexpr uint8_t XM_VOLUME_BASE = 0x10;     // volume column 0x10 + v sets the volume v, 0 to 64
inline constexpr uint8_t XM_EFFECT_PANNING = 0x08;  // effect 8xx: panning xx, 0 left to 255 right

// Notes count semitones from C-0 = 1; C-4 = 49 plays a sample at its base rate.
inline constexpr uint8_t XmNote(int32_t octave, int32_t semitone) {
  return static_cast<uint8_t>(1 + octave * 12 + semitone);
}

struct XmCell {
  uint8_t note = 0;        // 0 none, 1 to 96, or XM_NOTE_OFF
  uint8_t instrument = 0;  // 0 none, else 1-based
  uint8_t volume = 0;      // volume column: 0 none
  uint8_t effect = 0;
  uint8_t parameter = 0;

  bool operator==(const XmCell&) const = default;
};

struct XmPattern {
  int32_t rows = 0;
  std::vector<XmCell> cells;  // row by row, `channels` cells each
};

struct XmEnvelopePoint {
  uint16_t tick;   // ticks from the note start
  uint16_t value;  // 0 to 64
};

struct XmInstrument {
  std::string name;
  std::vector<int16_t> sample;
  uint32_t loopStart = 0, loopLength = 0;  // in sample frames; no loop when the length is 0
  uint8_t volume = 64;                     // default volume, 0 to 64
  uint8_t panning = 128;
  int8_t relativeNote = 0;                      // semitones added to every note
  int8_t finetune = 0;                          // 1/128 semitones
  std::vector<XmEnvelopePoint> volumeEnvelope;  // up to 12 points; none: no envelope
  int32_t sustainPoint = -1;                    // the point held until key off; -1 none
  uint16_t fadeout = 0;                         // volume lost per tick after key off, of 65536
  uint8_t vibratoType = 0, vibratoSweep = 0, vibratoDepth = 0, vibratoRate = 0;
};

struct XmModule {
  std::string name;
  int32_t channels = 0;
  uint16_t speed = 6;    // ticks per row
  uint16_t tempo = 125;  // beats per minute: a tick lasts 2.5 / tempo seconds
  uint16_t restartOrder = 0;
  std::vector<uint8_t> orders;  // pattern numbers, in play order
  std::vector<XmPattern> patterns;
  std::vector<XmInstrument> instruments;
};

}  // namespace formats
