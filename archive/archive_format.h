#pragma once
// The fixed numbers of the archive file: the magic word, the header and directory record layout, and
// the mask of entries stored unpacked. Shared by the reader and the writer.

#include <cstdint>

constexpr uint32_t ARCHIVE_MAGIC = 0x4B4C5846;  // "FXLK" in file order
constexpr uint32_t ARCHIVE_HEADER_SIZE = 12;    // magic, unpacked and packed directory size
constexpr uint32_t ARCHIVE_RECORD_SIZES = 8;    // behind each name's NUL: unpacked and stored size
constexpr uint8_t ARCHIVE_MASK = 0xA7;          // exclusive-or of every byte of a masked entry

inline uint32_t ReadLittleEndian32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

inline void WriteLittleEndian32(uint8_t* p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

inline void ApplyArchiveMask(uint8_t* bytes, uint32_t size) {
  for (uint32_t i = 0; i < size; ++i) bytes[i] ^= ARCHIVE_MASK;
}
