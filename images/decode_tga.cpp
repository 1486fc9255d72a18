// Truevision Targa: true-colour images, uncompressed (type 2) or run-length packed (type 10), 16, 24 or
// 32 bits per pixel, with the origin at the bottom-left or (descriptor bit 0x20) the top-left corner.

#include "images/byte_view.h"
#include "images/image_decoder.h"

namespace {
constexpr uint8_t TYPE_TRUE_COLOUR = 2;
constexpr uint8_t TYPE_RUN_LENGTH = 10;
constexpr uint8_t TOP_LEFT_ORIGIN = 0x20;
constexpr uint32_t HEADER_SIZE = 18;

uint32_t ReadPixel(const uint8_t* in, uint32_t bytesPerPixel) {
  if (bytesPerPixel == 2) {
    uint32_t value = static_cast<uint32_t>(in[0] | in[1] << 8);
    return PackRgb((value >> 10 & 31) * 8, (value >> 5 & 31) * 8, (value & 31) * 8);
  }
  return PackRgb(in[2], in[1], in[0]);  // a fourth byte of 32-bit pixels is not used
}

void FlipVertically(ImageReader& reader) {
  for (uint32_t top = 0, bottom = reader.height - 1; top < bottom; ++top, --bottom) {
    uint32_t* a = reader.pixels + size_t{top} * reader.width;
    uint32_t* b = reader.pixels + size_t{bottom} * reader.width;
    for (uint32_t x = 0; x < reader.width; ++x) {
      uint32_t swap = a[x];
      a[x] = b[x];
      b[x] = swap;
    }
  }
}

// Uncompressed rows in storage order: bottom row first unless the origin is the top-left corner.
void ReadTrueColour(const uint8_t* in, uint32_t bytesPerPixel, bool topLeft, ImageReader& reader) {
  for (uint32_t row = 0; row < reader.height; ++row) {
    uint32_t* out = reader.pixels + size_t{topLeft ? row : reader.height - 1 - row} * reader.width;
    for (uint32_t x = 0; x < reader.width; ++x, in += bytesPerPixel) out[x] = ReadPixel(in, bytesPerPixel);
  }
}

// Packets fill the pixels in storage order, top row first; a packet may run on into the next row but
// never past the last pixel.
DecodeStatus ReadRunLength(const ByteView& file, uint32_t offset, uint32_t bytesPerPixel,
                           ImageReader& reader) {
  const size_t total = size_t{reader.width} * reader.height;
  size_t written = 0;
  uint64_t at = offset;
  while (written < total) {
    if (!file.Has(at, 1)) return DECODE_NOT_THIS_FORMAT;
    const uint8_t packet = file.bytes[at++];
    const bool run = packet >= 128;
    const size_t count = run ? packet - 127u : packet + 1u;
    if (count > total - written) return DECODE_NOT_THIS_FORMAT;
    if (!file.Has(at, run ? bytesPerPixel : count * bytesPerPixel)) return DECODE_NOT_THIS_FORMAT;
    uint32_t* out = reader.pixels + written;
    if (run) {
      const uint32_t value = ReadPixel(file.bytes + at, bytesPerPixel);
      for (size_t i = 0; i < count; ++i) out[i] = value;
      at += bytesPerPixel;
    } else {
      for (size_t i = 0; i < count; ++i, at += bytesPerPixel)
        out[i] = ReadPixel(file.bytes + at, bytesPerPixel);
    }
    written += count;
  }
  return DECODE_OK;
}
}  // namespace

DecodeStatus DecodeTga(ImageReader& reader) {
  ByteView file{reader.fileBytes, reader.fileSize};
  if (file.size < 20) return DECODE_NOT_THIS_FORMAT;
  const uint8_t imageType = file.bytes[2];
  const uint32_t bitsPerPixel = file.bytes[16];
  const uint8_t descriptor = file.bytes[17];
  if (bitsPerPixel < 16) return DECODE_UNSUPPORTED_DEPTH;
  if (imageType != TYPE_TRUE_COLOUR && imageType != TYPE_RUN_LENGTH) return DECODE_UNSUPPORTED_VARIANT;
  if (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) return DECODE_UNSUPPORTED_DEPTH;
  const uint32_t bytesPerPixel = bitsPerPixel / 8;

  // The pixels follow the identification field and any colour map (unused by true-colour images).
  const uint32_t idLength = file.bytes[0];
  const uint32_t colourMapBytes = file.bytes[1] ? file.Le16(5) * ((file.bytes[7] + 7u) / 8u) : 0;
  const uint32_t offset = HEADER_SIZE + idLength + colourMapBytes;

  const uint32_t width = file.Le16(12), height = file.Le16(14);
  const uint64_t pixelCount = uint64_t{width} * height;
  // Even fully packed, every 128 pixels take a packet header and one pixel value: a file too short for
  // that is refused before the pixels are allocated.
  const uint64_t leastBytes = imageType == TYPE_TRUE_COLOUR ? pixelCount * bytesPerPixel
                                                            : (pixelCount + 127) / 128 * (1 + bytesPerPixel);
  if (!file.Has(offset, leastBytes)) return pixelCount ? DECODE_NOT_THIS_FORMAT : DECODE_NO_PIXELS;
  DecodeStatus status = reader.AllocatePixels(width, height);
  if (status != DECODE_OK) return status;
  const bool topLeft = descriptor & TOP_LEFT_ORIGIN;
  if (imageType == TYPE_TRUE_COLOUR) {
    ReadTrueColour(file.bytes + offset, bytesPerPixel, topLeft, reader);
    return DECODE_OK;
  }
  status = ReadRunLength(file, offset, bytesPerPixel, reader);
  if (status == DECODE_OK && !topLeft) FlipVertically(reader);
  return status;
}
