// IFF ILBM with 24 bit planes ("deep" true colour): each picture row is stored as 24 plane rows, plane 0
// the least significant bit of red, plane 23 the most significant bit of blue, uncompressed or packed
// with ByteRun1.

#include <cstring>
#include <vector>

#include "images/byte_view.h"
#include "images/image_decoder.h"

namespace {
constexpr uint32_t PLANES = 24;
constexpr uint32_t CHUNK_HEADER = 8;

bool IdAt(const ByteView& file, uint64_t offset, const char* id) {
  return file.Has(offset, 4) && std::memcmp(file.bytes + offset, id, 4) == 0;
}

struct BitmapHeader {
  uint32_t width = 0, height = 0, planes = 0;
  bool compressed = false;
  bool seen = false;
};

// Unpacks one plane row of rowBytes bytes from `at`; false when the data ends first. A packet that
// runs past the row is cut at the row's end.
bool UnpackRow(const ByteView& body, uint64_t& at, uint8_t* row, uint32_t rowBytes) {
  uint32_t filled = 0;
  while (filled < rowBytes) {
    if (!body.Has(at, 1)) return false;
    const uint8_t n = body.bytes[at++];
    if (n <= 128) {
      const uint32_t count = n + 1u;
      if (!body.Has(at, count)) return false;
      const uint32_t kept = count < rowBytes - filled ? count : rowBytes - filled;
      std::memcpy(row + filled, body.bytes + at, kept);
      at += count;
      filled += kept;
    } else {
      if (!body.Has(at, 1)) return false;
      const uint32_t count = 257u - n;
      const uint32_t kept = count < rowBytes - filled ? count : rowBytes - filled;
      std::memset(row + filled, body.bytes[at++], kept);
      filled += kept;
    }
  }
  return true;
}

// Byte k of SPREAD[v] is bit (7 - k) of v: the eight pixels of one plane byte, one per byte lane.
struct SpreadTable {
  uint64_t lanes[256];
  constexpr SpreadTable() : lanes() {
    for (uint32_t v = 0; v < 256; ++v)
      for (uint32_t k = 0; k < 8; ++k) lanes[v] |= uint64_t{(v >> (7 - k)) & 1} << (8 * k);
  }
};
constexpr SpreadTable SPREAD;

// Eight consecutive planes of one plane-row byte give one channel of eight pixels: plane p adds its bit
// at bit p of every pixel's lane.
uint64_t GatherChannel(const uint8_t* firstPlane, uint32_t rowBytes, uint32_t byte) {
  uint64_t lanes = 0;
  for (uint32_t p = 0; p < 8; ++p) lanes |= SPREAD.lanes[firstPlane[p * rowBytes + byte]] << p;
  return lanes;
}

// Planes 0-7 are red, 8-15 green, 16-23 blue, lowest plane the least significant bit.
void MergePlanes(const uint8_t* planeRows, uint32_t rowBytes, uint32_t width, uint32_t* out) {
  for (uint32_t x0 = 0, byte = 0; x0 < width; x0 += 8, ++byte) {
    const uint64_t red = GatherChannel(planeRows, rowBytes, byte);
    const uint64_t green = GatherChannel(planeRows + 8 * rowBytes, rowBytes, byte);
    const uint64_t blue = GatherChannel(planeRows + 16 * rowBytes, rowBytes, byte);
    const uint32_t count = width - x0 < 8 ? width - x0 : 8;
    for (uint32_t k = 0; k < count; ++k)
      out[x0 + k] = static_cast<uint32_t>((red >> (8 * k) & 0xFF) << 16 | (green >> (8 * k) & 0xFF) << 8 |
                                          (blue >> (8 * k) & 0xFF));
  }
}

DecodeStatus ReadBody(const ByteView& body, const BitmapHeader& header, ImageReader& reader) {
  // Plane rows are padded to a whole 16-bit word.
  const uint32_t rowBytes = (header.width + 15) / 16 * 2;
  const uint64_t planeRowsBytes = uint64_t{rowBytes} * PLANES;
  // Uncompressed every row is there in full; packed, ByteRun1 needs at least 2 bytes per 128.
  const uint64_t leastBytes = header.compressed ? (rowBytes + 127) / 128 * 2 * PLANES * header.height
                                                : planeRowsBytes * header.height;
  if (!body.Has(0, leastBytes)) return DECODE_NOT_THIS_FORMAT;
  DecodeStatus status = reader.AllocatePixels(header.width, header.height);
  if (status != DECODE_OK) return status;

  std::vector<uint8_t> planeRows(planeRowsBytes);
  uint64_t at = 0;
  for (uint32_t y = 0; y < header.height; ++y) {
    for (uint32_t plane = 0; plane < PLANES; ++plane) {
      uint8_t* row = planeRows.data() + plane * rowBytes;
      if (header.compressed) {
        if (!UnpackRow(body, at, row, rowBytes)) return DECODE_NOT_THIS_FORMAT;
      } else {
        std::memcpy(row, body.bytes + at, rowBytes);
        at += rowBytes;
      }
    }
    MergePlanes(planeRows.data(), rowBytes, header.width, reader.pixels + size_t{y} * header.width);
  }
  return DECODE_OK;
}
}  // namespace

DecodeStatus DecodeIlbm(ImageReader& reader) {
  ByteView file{reader.fileBytes, reader.fileSize};
  if (!IdAt(file, 0, "FORM")) return DECODE_NOT_THIS_FORMAT;
  uint64_t at = 4;
  while (!IdAt(file, at, "ILBM")) {
    if (!file.Has(at, 4)) return DECODE_NOT_THIS_FORMAT;
    ++at;
  }
  at += 4;

  BitmapHeader header;
  while (file.Has(at, CHUNK_HEADER)) {
    const uint32_t size = file.Be32(static_cast<uint32_t>(at + 4));
    const uint64_t data = at + CHUNK_HEADER;
    // A chunk may claim more than the file holds; only BODY is read to its real end.
    ByteView chunk{file.bytes + data, file.Has(data, size) ? size : static_cast<uint32_t>(file.size - data)};
    if (IdAt(file, at, "BMHD")) {
      if (!chunk.Has(0, 11)) return DECODE_NOT_THIS_FORMAT;
      header.width = chunk.Be16(0);
      header.height = chunk.Be16(2);
      header.planes = chunk.bytes[8];
      header.compressed = chunk.bytes[10] != 0;
      header.seen = true;
      if (header.planes < 16) return DECODE_UNSUPPORTED_DEPTH;
    } else if (IdAt(file, at, "BODY")) {
      if (!header.seen) return DECODE_NOT_THIS_FORMAT;
      if (header.planes != PLANES) return DECODE_UNSUPPORTED_DEPTH;
      if (header.width == 0 || header.height == 0) return DECODE_NO_PIXELS;
      return ReadBody(chunk, header, reader);
    }
    // Chunks are padded to an even size.
    at = data + size + (size & 1);
  }
  return DECODE_NOT_THIS_FORMAT;
}
