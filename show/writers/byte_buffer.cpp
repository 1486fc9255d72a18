/*
 * Appends numbers and strings byte by byte, so the output has the same byte order on any host. The
 * wider writes are built from the narrower ones, and the patch functions overwrite bytes that were
 * appended earlier as placeholders.
 */
#include "show/writers/byte_buffer.h"

#include <bit>

namespace show {

void ByteBuffer::U16BE(uint16_t value) {
  U8(value >> 8);
  U8(value & 0xFF);
}

void ByteBuffer::U32BE(uint32_t value) {
  U16BE(value >> 16);
  U16BE(value & 0xFFFF);
}

void ByteBuffer::F32BE(float value) {
  // Copies the float's bit pattern rather than converting its value: 1.0 becomes 3F 80 00 00.
  U32BE(std::bit_cast<uint32_t>(value));
}

void ByteBuffer::U16LE(uint16_t value) {
  U8(value & 0xFF);
  U8(value >> 8);
}

void ByteBuffer::U32LE(uint32_t value) {
  U16LE(value & 0xFFFF);
  U16LE(value >> 16);
}

void ByteBuffer::Text(std::string_view text) {
  bytes_.insert(bytes_.end(), text.begin(), text.end());
}

void ByteBuffer::EvenString(std::string_view text) {
  Text(text);
  U8(0);
  // "abc" takes 3 + 1 = 4 bytes and needs no more; "ab" takes 2 + 1 = 3 and gets a second NUL.
  if (text.size() % 2 == 0) U8(0);
}

void ByteBuffer::Append(const std::vector<uint8_t>& more) {
  bytes_.insert(bytes_.end(), more.begin(), more.end());
}

void ByteBuffer::PatchU32BE(size_t offset, uint32_t value) {
  // The shifts run 24, 16, 8, 0, highest byte first. All four bytes must already exist, as nothing
  // here grows the buffer.
  for (int i = 0; i < 4; ++i) bytes_[offset + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

void ByteBuffer::PatchU16BE(size_t offset, uint16_t value) {
  bytes_[offset] = static_cast<uint8_t>(value >> 8);
  bytes_[offset + 1] = static_cast<uint8_t>(value & 0xFF);
}

}  // namespace show
