/*
 * Appends numbers and text to one growing vector, in a byte order that does not depend on the
 * host. Wider writes split into narrower ones down to U8, so the half written first decides the
 * order. The patch methods overwrite bytes that are already there and leave the size unchanged.
 */
#include "formats/byte_writer.h"

#include <algorithm>
#include <bit>

namespace formats {

void ByteWriter::U16BE(uint16_t value) {
  U8(value >> 8);
  U8(value & 0xFF);
}

void ByteWriter::U32BE(uint32_t value) {
  U16BE(value >> 16);
  U16BE(value & 0xFFFF);
}

// Writes the float's bit pattern unconverted: 1.0f becomes 3F 80 00 00.
void ByteWriter::F32BE(float value) {
  U32BE(std::bit_cast<uint32_t>(value));
}

void ByteWriter::U16LE(uint16_t value) {
  U8(value & 0xFF);
  U8(value >> 8);
}

void ByteWriter::U32LE(uint32_t value) {
  U16LE(value & 0xFFFF);
  U16LE(value >> 16);
}

void ByteWriter::Zeros(size_t count) {
  bytes_.resize(bytes_.size() + count, 0);
}

void ByteWriter::Text(std::string_view text) {
  bytes_.insert(bytes_.end(), text.begin(), text.end());
}

void ByteWriter::FixedText(std::string_view text, size_t width) {
  const size_t used = std::min(text.size(), width);
  Text(text.substr(0, used));
  Zeros(width - used);
}

// Both "abc" and "ab" take four bytes, with one and two NULs; an empty text takes two.
void ByteWriter::EvenString(std::string_view text) {
  Text(text);
  U8(0);
  if (text.size() % 2 == 0) U8(0);
}

void ByteWriter::Append(const std::vector<uint8_t>& more) {
  bytes_.insert(bytes_.end(), more.begin(), more.end());
}

// All four bytes at offset must already be written, as no bounds are checked.
void ByteWriter::PatchU32BE(size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes_[offset + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

void ByteWriter::PatchU16BE(size_t offset, uint16_t value) {
  bytes_[offset] = static_cast<uint8_t>(value >> 8);
  bytes_[offset + 1] = static_cast<uint8_t>(value & 0xFF);
}

void ByteWriter::PatchU16LE(size_t offset, uint16_t value) {
  bytes_[offset] = static_cast<uint8_t>(value & 0xFF);
  bytes_[offset + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace formats
