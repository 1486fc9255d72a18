/*
 * Writes the header and then each window's count and numbers, low byte first, into one byte
 * vector.
 */
#include "engine/order_track_format.h"

namespace {
void PutU16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}
}  // namespace

std::vector<uint8_t> EncodeOrderTrack(const std::vector<std::vector<uint16_t>>& windows) {
  std::vector<uint8_t> out(ORDER_TRACK_MAGIC, ORDER_TRACK_MAGIC + 4);
  PutU16(out, ORDER_TRACK_VERSION);
  PutU16(out, ORDER_TRACK_WINDOW);
  const uint32_t records = static_cast<uint32_t>(windows.size());
  // The 32-bit count goes out as two halves, low half first: 65537 is written as 1, 1.
  PutU16(out, records & 0xFFFF);
  PutU16(out, records >> 16);
  out.resize(ORDER_TRACK_HEADER_SIZE, 0);
  for (const std::vector<uint16_t>& window : windows) {
    // Only the low 16 bits are kept, hence the length limit on each list.
    PutU16(out, static_cast<uint32_t>(window.size()));
    for (uint16_t number : window) PutU16(out, number);
  }
  return out;
}
