#pragma once
// Bounds-checked reads from a file held in memory: every decoder asks Has() before it reads, so a
// truncated or lying file ends in a status instead of a read past the buffer.

#include <cstddef>
#include <cstdint>

struct ByteView {
  const uint8_t* bytes = nullptr;
  uint32_t size = 0;

  bool Has(uint64_t offset, uint64_t count) const { return offset <= size && count <= size - offset; }
  // The unchecked readers below expect Has(offset, width) to hold.
  uint16_t Le16(uint32_t offset) const {
    return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
  }
  uint32_t Le32(uint32_t offset) const {
    return static_cast<uint32_t>(Le16(offset)) | static_cast<uint32_t>(Le16(offset + 2)) << 16;
  }
  uint16_t Be16(uint32_t offset) const {
    return static_cast<uint16_t>(bytes[offset] << 8 | bytes[offset + 1]);
  }
  uint32_t Be32(uint32_t offset) const {
    return static_cast<uint32_t>(Be16(offset)) << 16 | static_cast<uint32_t>(Be16(offset + 2));
  }
};

inline uint32_t PackRgb(uint32_t red, uint32_t green, uint32_t blue) {
  return red << 16 | green << 8 | blue;
}
