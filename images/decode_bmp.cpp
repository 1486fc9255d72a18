// Windows bitmaps: 24 bits per pixel, rows stored bottom-up, each row padded to a multiple of 4 bytes.

#include "images/byte_view.h"
#include "images/image_decoder.h"

namespace {
constexpr uint32_t INFO_HEADER_SIZE = 40;  // anything else is read as the 12-byte core header

struct BmpHeader {
  uint32_t dataOffset, width, height, bitCount;
};

// False when the file ends inside the header it announces.
bool ReadHeader(const ByteView& file, BmpHeader& header) {
  if (!file.Has(10, 8)) return false;
  header.dataOffset = file.Le32(10);
  if (file.Le32(14) == INFO_HEADER_SIZE) {
    if (!file.Has(18, 12)) return false;
    header.width = file.Le16(18);
    header.height = file.Le16(22);
    header.bitCount = file.Le16(28);
  } else {
    if (!file.Has(18, 8)) return false;
    header.width = file.Le16(18);
    header.height = file.Le16(20);
    header.bitCount = file.Le16(24);
  }
  return true;
}
}  // namespace

DecodeStatus DecodeBmp(ImageReader& reader) {
  ByteView file{reader.fileBytes, reader.fileSize};
  if (file.size < 16 || file.bytes[0] != 'B' || file.bytes[1] != 'M') return DECODE_NOT_THIS_FORMAT;
  BmpHeader header;
  if (!ReadHeader(file, header)) return DECODE_NOT_THIS_FORMAT;
  if (header.bitCount != 24) return DECODE_UNSUPPORTED_VARIANT;

  const uint64_t rowBytes = uint64_t{header.width} * 3;
  const uint64_t rowStride = (rowBytes + 3) & ~uint64_t{3};
  // The last row may lack its padding; every row must be there.
  if (header.height == 0 || !file.Has(header.dataOffset, rowStride * (header.height - 1) + rowBytes))
    return header.width == 0 || header.height == 0 ? DECODE_NO_PIXELS : DECODE_NOT_THIS_FORMAT;
  DecodeStatus status = reader.AllocatePixels(header.width, header.height);
  if (status != DECODE_OK) return status;

  for (uint32_t fileRow = 0; fileRow < header.height; ++fileRow) {
    const uint8_t* in = file.bytes + header.dataOffset + rowStride * fileRow;
    uint32_t* out = reader.pixels + size_t{header.height - 1 - fileRow} * header.width;
    for (uint32_t x = 0; x < header.width; ++x, in += 3) out[x] = PackRgb(in[2], in[1], in[0]);
  }
  return DECODE_OK;
}
