#pragma once
// Image file encoders for the formats the player decodes: baseline JPEG (through libjpeg), 24-bit
// Windows BMP, Truevision TGA (uncompressed type 2 and run-length type 10, either row order) and IFF
// ILBM with 24 bit planes (plain or ByteRun1 packed).

#include <cstdint>
#include <vector>

#include "show/writers/image.h"

namespace show {

std::vector<uint8_t> EncodeJpeg(const Image& image, int quality = 90);

std::vector<uint8_t> EncodeBmp(const Image& image);

struct TgaLayout {
  bool runLength = false;  // type 10 instead of type 2
  bool topLeft = false;    // rows stored from the top (descriptor bit 0x20)
};
std::vector<uint8_t> EncodeTga(const Image& image, TgaLayout layout);

// The width must be a multiple of 16 (ILBM plane rows are whole 16-bit words).
std::vector<uint8_t> EncodeIlbm(const Image& image, bool packed);

}  // namespace show
