/*
 * Serialises a module into one byte buffer in file order: the header with its order table, the
 * patterns, then the instruments, each followed at once by its sample data. XmBytes appends every
 * number low byte first, and only a pattern's packed size is filled in afterwards. The header size
 * constants must match what the Write functions emit, since a reader steps by them. Values are
 * narrowed to their field width unchecked, so the module must already fit the format's limits.
 */
#include "show/music/xm_writer.h"

#include <algorithm>
#include <string_view>

namespace {
// The size field itself (4 bytes), eight 16-bit fields and the 256-byte order table: 4 + 16 + 256
// = 276.
constexpr uint32_t kHeaderSize = 276;  // counted from the header size field: the fields and the order table
constexpr uint32_t kPatternHeaderSize = 9;
constexpr uint32_t kInstrumentHeaderSize = 263;
constexpr uint32_t kSampleHeaderSize = 40;
constexpr uint16_t kVersion = 0x0104;
constexpr uint16_t kLinearFrequencies = 1;
constexpr size_t kOrderTableSize = 256;
constexpr size_t kEnvelopePoints = 12;
constexpr uint8_t kEnvelopeOn = 1, kEnvelopeSustain = 2;
constexpr uint8_t kForwardLoop = 1, kSixteenBit = 0x10;
constexpr uint8_t kPackedCell = 0x80;

class XmBytes {
 public:
  // Keeps only the low byte, which U16 and U32 rely on: 0x0104 goes out as 04, then 01.
  void U8(uint32_t value) { bytes_.push_back(static_cast<uint8_t>(value)); }
  void U16(uint32_t value) {
    U8(value);
    U8(value >> 8);
  }
  void U32(uint32_t value) {
    U16(value);
    U16(value >> 16);
  }
  void Zeros(size_t count) { bytes_.resize(bytes_.size() + count, 0); }
  // A text field of fixed width, cut or padded with zeros.
  void Text(std::string_view text, size_t width) {
    const size_t used = std::min(text.size(), width);
    for (size_t i = 0; i < used; ++i) U8(static_cast<uint8_t>(text[i]));
    Zeros(width - used);
  }
  size_t Size() const { return bytes_.size(); }
  // Overwrites two bytes that must already have been appended at `at`.
  void PatchU16(size_t at, uint32_t value) {
    bytes_[at] = static_cast<uint8_t>(value);
    bytes_[at + 1] = static_cast<uint8_t>(value >> 8);
  }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

void WriteHeader(XmBytes& out, const XmModule& module) {
  out.Text("Extended Module: ", 17);
  out.Text(module.name, 20);
  out.U8(0x1A);
  out.Text("vrn show music", 20);
  out.U16(kVersion);
  out.U32(kHeaderSize);
  out.U16(static_cast<uint32_t>(module.orders.size()));
  out.U16(module.restartOrder);
  out.U16(static_cast<uint32_t>(module.channels));
  out.U16(static_cast<uint32_t>(module.patterns.size()));
  out.U16(static_cast<uint32_t>(module.instruments.size()));
  out.U16(kLinearFrequencies);
  out.U16(module.speed);
  out.U16(module.tempo);
  for (size_t i = 0; i < kOrderTableSize; ++i) out.U8(i < module.orders.size() ? module.orders[i] : 0);
}

// A cell with every field present is stored whole; any other starts with a byte telling which follow.
void WriteCell(XmBytes& out, const XmCell& cell) {
  const uint8_t fields[] = {cell.note, cell.instrument, cell.volume, cell.effect, cell.parameter};
  uint8_t present = 0;
  for (int i = 0; i < 5; ++i) present |= fields[i] ? 1 << i : 0;
  // Notes end at 97, so a whole cell starts with a byte below 0x80 and can't be taken for a mask.
  // Note 49 with instrument 1 alone gives 0x83, 49, 1; an empty cell is just 0x80.
  if (present != 0x1F) out.U8(kPackedCell | present);
  for (int i = 0; i < 5; ++i) {
    if (fields[i]) out.U8(fields[i]);
  }
}

void WritePattern(XmBytes& out, const XmPattern& pattern) {
  out.U32(kPatternHeaderSize);
  out.U8(0);  // packing type
  out.U16(static_cast<uint32_t>(pattern.rows));
  // The packed size is known only once the cells are out, so a zero holds its place. It counts the
  // cell data without the header.
  const size_t sizeField = out.Size();
  out.U16(0);
  const size_t dataStart = out.Size();
  for (const XmCell& cell : pattern.cells) WriteCell(out, cell);
  out.PatchU16(sizeField, static_cast<uint32_t>(out.Size() - dataStart));
}

void WriteInstrument(XmBytes& out, const XmInstrument& instrument) {
  out.U32(kInstrumentHeaderSize);
  out.Text(instrument.name, 22);
  out.U8(0);   // type
  out.U16(1);  // one sample
  out.U32(kSampleHeaderSize);
  out.Zeros(96);  // every note plays sample 0
  const size_t points = std::min(instrument.volumeEnvelope.size(), kEnvelopePoints);
  for (size_t i = 0; i < kEnvelopePoints; ++i) {
    out.U16(i < points ? instrument.volumeEnvelope[i].tick : 0);
    out.U16(i < points ? instrument.volumeEnvelope[i].value : 0);
  }
  out.Zeros(kEnvelopePoints * 4);  // no panning envelope
  out.U8(static_cast<uint32_t>(points));
  out.U8(0);
  const bool sustain = instrument.sustainPoint >= 0;
  out.U8(sustain ? static_cast<uint32_t>(instrument.sustainPoint) : 0);
  out.Zeros(2);  // volume loop start and end
  out.Zeros(3);  // panning sustain and loop
  // With no points the envelope stays off even if a sustain point is set; with no sustain point
  // the clear flag makes the 0 written above meaningless.
  out.U8(points ? kEnvelopeOn | (sustain ? kEnvelopeSustain : 0) : 0);
  out.U8(0);
  out.U8(instrument.vibratoType);
  out.U8(instrument.vibratoSweep);
  out.U8(instrument.vibratoDepth);
  out.U8(instrument.vibratoRate);
  out.U16(instrument.fadeout);
  out.Zeros(22);  // reserved

  // The module counts frames, the file bytes: a loop start of 100 is written as 200.
  const uint32_t bytesPerFrame = 2;
  out.U32(static_cast<uint32_t>(instrument.sample.size()) * bytesPerFrame);
  out.U32(instrument.loopStart * bytesPerFrame);
  out.U32(instrument.loopLength * bytesPerFrame);
  out.U8(instrument.volume);
  out.U8(static_cast<uint8_t>(instrument.finetune));
  out.U8((instrument.loopLength ? kForwardLoop : 0) | kSixteenBit);
  out.U8(instrument.panning);
  out.U8(static_cast<uint8_t>(instrument.relativeNote));
  out.U8(0);
  out.Text(instrument.name, 22);

  // Sample data: each value as the difference from the one before.
  int16_t previous = 0;
  // A difference too large for 16 bits wraps, and the reader's 16-bit running sum wraps back:
  // 30000 to -30000 is stored as 5536, and 30000 + 5536 = 35536 reads as -30000.
  for (int16_t value : instrument.sample) {
    out.U16(static_cast<uint16_t>(value - previous));
    previous = value;
  }
}
}  // namespace

std::vector<uint8_t> WriteXm(const XmModule& module) {
  XmBytes out;
  WriteHeader(out, module);
  for (const XmPattern& pattern : module.patterns) WritePattern(out, pattern);
  for (const XmInstrument& instrument : module.instruments) WriteInstrument(out, instrument);
  return out.Take();
}
