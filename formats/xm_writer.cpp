/*
 * Builds the bytes of an XM file in memory. WriteXm passes one ByteWriter through the header, then
 * the patterns, then the instruments, and each part is appended where the last one ended, so the
 * order of the calls is the layout of the file. A reader steps from block to block by the sizes
 * written into them, so the size constants must match what the functions write.
 */
#include "formats/xm_writer.h"

#include <algorithm>

#include "formats/byte_writer.h"

namespace formats {
namespace {
// 4 bytes of size, eight 16-bit fields and the 256-byte table: 4 + 16 + 256 = 276.
constexpr uint32_t HEADER_SIZE = 276;  // counted from the header size field: the fields and the order table
constexpr uint32_t PATTERN_HEADER_SIZE = 9;
constexpr uint32_t INSTRUMENT_HEADER_SIZE = 263;
constexpr uint32_t SAMPLE_HEADER_SIZE = 40;
constexpr uint16_t VERSION = 0x0104;
constexpr uint16_t LINEAR_FREQUENCIES = 1;
constexpr size_t ORDER_TABLE_SIZE = 256;
constexpr size_t ENVELOPE_POINTS = 12;
constexpr uint8_t ENVELOPE_ON = 1, ENVELOPE_SUSTAIN = 2;
constexpr uint8_t FORWARD_LOOP = 1, SIXTEEN_BIT = 0x10;
constexpr uint8_t PACKED_CELL = 0x80;

void WriteHeader(ByteWriter& out, const XmModule& module) {
  out.FixedText("Extended Module: ", 17);
  out.FixedText(module.name, 20);
  out.U8(0x1A);
  out.FixedText("vrn show music", 20);
  out.U16LE(VERSION);
  out.U32LE(HEADER_SIZE);
  out.U16LE(static_cast<uint32_t>(module.orders.size()));
  out.U16LE(module.restartOrder);
  out.U16LE(static_cast<uint32_t>(module.channels));
  out.U16LE(static_cast<uint32_t>(module.patterns.size()));
  out.U16LE(static_cast<uint32_t>(module.instruments.size()));
  out.U16LE(LINEAR_FREQUENCIES);
  out.U16LE(module.speed);
  out.U16LE(module.tempo);
  for (size_t i = 0; i < ORDER_TABLE_SIZE; ++i) out.U8(i < module.orders.size() ? module.orders[i] : 0);
}

// A cell with every field present is stored whole; any other starts with a byte telling which follow.
void WriteCell(ByteWriter& out, const XmCell& cell) {
  const uint8_t fields[] = {cell.note, cell.instrument, cell.volume, cell.effect, cell.parameter};
  uint8_t present = 0;
  // Bit i stands for fields[i], and a zero field counts as absent. Note 49 with instrument 1 alone
  // gives 0x03 and is written as 0x83, 49, 1; an empty cell is the single byte 0x80.
  for (int i = 0; i < 5; ++i) present |= fields[i] ? 1 << i : 0;
  // A full cell can go without the mask because its first byte is then the note, at most 97, which
  // leaves the top bit clear.
  if (present != 0x1F) out.U8(PACKED_CELL | present);
  for (int i = 0; i < 5; ++i) {
    if (fields[i]) out.U8(fields[i]);
  }
}

void WritePattern(ByteWriter& out, const XmPattern& pattern) {
  out.U32LE(PATTERN_HEADER_SIZE);
  out.U8(0);  // packing type
  out.U16LE(static_cast<uint32_t>(pattern.rows));
  const size_t sizeField = out.Size();
  // Holds the place of the packed size, which is known only once the cells are written; it leaves
  // out the 9 header bytes.
  out.U16LE(0);
  const size_t dataStart = out.Size();
  for (const XmCell& cell : pattern.cells) WriteCell(out, cell);
  out.PatchU16LE(sizeField, static_cast<uint32_t>(out.Size() - dataStart));
}

void WriteInstrument(ByteWriter& out, const XmInstrument& instrument) {
  out.U32LE(INSTRUMENT_HEADER_SIZE);
  out.FixedText(instrument.name, 22);
  out.U8(0);     // type
  out.U16LE(1);  // one sample
  out.U32LE(SAMPLE_HEADER_SIZE);
  out.Zeros(96);  // every note plays sample 0
  // Points past the twelfth are dropped, and unused slots are written as zeros.
  const size_t points = std::min(instrument.volumeEnvelope.size(), ENVELOPE_POINTS);
  for (size_t i = 0; i < ENVELOPE_POINTS; ++i) {
    out.U16LE(i < points ? instrument.volumeEnvelope[i].tick : 0);
    out.U16LE(i < points ? instrument.volumeEnvelope[i].value : 0);
  }
  out.Zeros(ENVELOPE_POINTS * 4);  // no panning envelope
  out.U8(static_cast<uint32_t>(points));
  out.U8(0);
  const bool sustain = instrument.sustainPoint >= 0;
  out.U8(sustain ? static_cast<uint32_t>(instrument.sustainPoint) : 0);
  out.Zeros(2);  // volume loop start and end
  out.Zeros(3);  // panning sustain and loop
  // Without points the envelope stays off, even if a sustain point is set.
  out.U8(points ? ENVELOPE_ON | (sustain ? ENVELOPE_SUSTAIN : 0) : 0);
  out.U8(0);
  out.U8(instrument.vibratoType);
  out.U8(instrument.vibratoSweep);
  out.U8(instrument.vibratoDepth);
  out.U8(instrument.vibratoRate);
  out.U16LE(instrument.fadeout);
  out.Zeros(22);  // reserved

  const uint32_t bytesPerFrame = 2;
  // The file counts sample length and loop in bytes, the instrument in frames: a loop start of 100
  // is written as 200.
  out.U32LE(static_cast<uint32_t>(instrument.sample.size()) * bytesPerFrame);
  out.U32LE(instrument.loopStart * bytesPerFrame);
  out.U32LE(instrument.loopLength * bytesPerFrame);
  out.U8(instrument.volume);
  out.U8(static_cast<uint8_t>(instrument.finetune));
  out.U8((instrument.loopLength ? FORWARD_LOOP : 0) | SIXTEEN_BIT);
  out.U8(instrument.panning);
  out.U8(static_cast<uint8_t>(instrument.relativeNote));
  out.U8(0);
  out.FixedText(instrument.name, 22);

  // Sample data: each value as the difference from the one before.
  int16_t previous = 0;
  for (int16_t value : instrument.sample) {
    // The difference may not fit 16 bits, but wraps harmlessly: 30000 to -30000 is stored as 5536,
    // and adding that in 16 bits gives -30000 again.
    out.U16LE(static_cast<uint16_t>(value - previous));
    previous = value;
  }
}
}  // namespace

std::vector<uint8_t> WriteXm(const XmModule& module) {
  ByteWriter out;
  WriteHeader(out, module);
  for (const XmPattern& pattern : module.patterns) WritePattern(out, pattern);
  for (const XmInstrument& instrument : module.instruments) WriteInstrument(out, instrument);
  return out.Take();
}

}  // namespace formats
