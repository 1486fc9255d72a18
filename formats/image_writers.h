#pragma once
// Image file encoders for the formats the player decodes: baseline JPEG (through libjpeg), 24-bit
// Windows BMP, Truevision TGA (uncompressed type 2 and run-length type 10, 16, 24 or 32 bits, either row
// order) and IFF ILBM with 24 bit planes (plain or ByteRun1 packed). The layouts carry the choices a
// writer may make, so that tests can make files in every shape a reader must take.

#include <cstdint>
#include <vector>

#include "formats/image.h"

namespace formats {

std::vector<uint8_t> EncodeJpeg(const Image& image, int quality = 90);

struct BmpLayout {
  bool coreHeader = false;  // the 12-byte header of the first bitmap version instead of the 40-byte one
  uint8_t rowPadding = 0;   // the value of the bytes that pad each row to a whole 32-bit word
};
std::vector<uint8_t> EncodeBmp(const Image& image, BmpLayout layout = {});

struct TgaLayout {
  bool runLength = false;         // type 10 instead of type 2
  bool topLeft = false;           // rows stored from the top (descriptor bit 0x20)
  int bits = 24;                  // 16 (5-5-5 with the attribute bit set), 24, or 32 (with an alpha byte)
  bool packetsCrossRows = false;  // run-length packets may run on into the next row
};
std::vector<uint8_t> EncodeTga(const Image& image, TgaLayout layout = {});

struct IlbmLayout {
  bool packed = false;    // ByteRun1
  bool oddChunk = false;  // an odd-sized ANNO chunk, with its pad byte, before the body
};
// Plane rows are whole 16-bit words: the bits past the width are zero.
std::vector<uint8_t> EncodeIlbm(const Image& image, IlbmLayout layout);

// The 20 bytes of an ILBM BMHD chunk: size, position 0, plane count, no mask, the compression, a 1:1
// pixel aspect and a page of the picture's size.
std::vector<uint8_t> IlbmBitmapHeader(uint32_t width, uint32_t height, uint8_t planes, uint8_t compression);

}  // namespace formats
