#pragma once
// A growing byte buffer with the fixed-width writes every file writer shares: big-endian for the IFF
// forms (LWOB, ILBM), little-endian for BMP, TGA and XM, the even-padded strings of IFF chunks and the
// fixed-width text fields of XM headers.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace formats {

class ByteWriter {
 public:
  void U8(uint8_t value) { bytes_.push_back(value); }
  void U16BE(uint16_t value);
  void U32BE(uint32_t value);
  void F32BE(float value);
  void U16LE(uint16_t value);
  void U32LE(uint32_t value);
  void Zeros(size_t count);
  void Text(std::string_view text);                     // the characters only
  void FixedText(std::string_view text, size_t width);  // cut or padded with zeros to width
  void EvenString(std::string_view text);  // NUL-terminated, padded with a second NUL to an even length
  void Append(const std::vector<uint8_t>& more);

  // Writes a size in place once the data it counts is known.
  void PatchU32BE(size_t offset, uint32_t value);
  void PatchU16BE(size_t offset, uint16_t value);
  void PatchU16LE(size_t offset, uint16_t value);

  size_t Size() const { return bytes_.size(); }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace formats
