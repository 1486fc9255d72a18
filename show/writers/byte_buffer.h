#pragma once
// A growing byte buffer with the fixed-width writes the file writers share: big-endian for the IFF
// forms (LWOB, ILBM), little-endian for BMP and TGA, and the even-padded strings of IFF chunks.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace show {

class ByteBuffer {
 public:
  void U8(uint8_t value) { bytes_.push_back(value); }
  void U16BE(uint16_t value);
  void U32BE(uint32_t value);
  void F32BE(float value);
  void U16LE(uint16_t value);
  void U32LE(uint32_t value);
  void Text(std::string_view text);        // the characters only
  void EvenString(std::string_view text);  // NUL-terminated, padded with a second NUL to an even length
  void Append(const std::vector<uint8_t>& more);

  // Writes a size in place once the data it counts is known.
  void PatchU32BE(size_t offset, uint32_t value);
  void PatchU16BE(size_t offset, uint16_t value);

  size_t Size() const { return bytes_.size(); }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace show
