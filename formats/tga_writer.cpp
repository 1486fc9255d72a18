#include "formats/byte_writer.h"
#include "formats/image_writers.h"

namespace formats {
namespace {

constexpr uint8_t TRUE_COLOUR = 2, RUN_LENGTH = 10;
constexpr uint8_t TOP_LEFT = 0x20;

void Pixel(ByteWriter& out, uint32_t pixel, int bits) {
  if (bits == 16) {
    // The top bit is an attribute, not colour.
    out.U16LE(static_cast<uint16_t>(0x8000 | (Red(pixel) >> 3) << 10 | (Green(pixel) >> 3) << 5 |
                                    Blue(pixel) >> 3));
    return;
  }
  out.U8(Blue(pixel));
  out.U8(Green(pixel));
  out.U8(Red(pixel));
  if (bits == 32)
    out.U8(0x5A);  // an alpha that is neither clear nor opaque, so that it cannot pass for either
}

// Run-length packets: runs of 2 or more equal pixels as one repeated value, the rest as literals.
void PackPixels(ByteWriter& out, const std::vector<uint32_t>& pixels, int bits) {
  size_t i = 0;
  while (i < pixels.size()) {
    size_t run = 1;
    while (i + run < pixels.size() && run < 128 && pixels[i + run] == pixels[i]) ++run;
    if (run >= 2) {
      out.U8(static_cast<uint8_t>(127 + run));
      Pixel(out, pixels[i], bits);
      i += run;
      continue;
    }
    size_t literal = 1;
    while (i + literal < pixels.size() && literal < 128 &&
           !(i + literal + 1 < pixels.size() && pixels[i + literal] == pixels[i + literal + 1])) {
      ++literal;
    }
    out.U8(static_cast<uint8_t>(literal - 1));
    for (size_t k = 0; k < literal; ++k) Pixel(out, pixels[i + k], bits);
    i += literal;
  }
}

}  // namespace

std::vector<uint8_t> EncodeTga(const Image& image, TgaLayout layout) {
  ByteWriter out;
  out.U8(0);  // no identification field
  out.U8(0);  // no colour map
  out.U8(layout.runLength ? RUN_LENGTH : TRUE_COLOUR);
  out.Zeros(5);  // colour map origin, length and entry size: no map
  out.U16LE(0);
  out.U16LE(0);
  out.U16LE(static_cast<uint16_t>(image.width));
  out.U16LE(static_cast<uint16_t>(image.height));
  out.U8(static_cast<uint8_t>(layout.bits));
  out.U8(layout.topLeft ? TOP_LEFT : 0);
  // Targa writers keep packets within a row; the format allows them to cross.
  std::vector<uint32_t> pixels;
  for (int row = 0; row < image.height; ++row) {
    const int y = layout.topLeft ? row : image.height - 1 - row;
    for (int x = 0; x < image.width; ++x) pixels.push_back(image.At(x, y));
    const bool lastRow = row + 1 == image.height;
    if (layout.packetsCrossRows && !lastRow) continue;
    if (layout.runLength) {
      PackPixels(out, pixels, layout.bits);
    } else {
      for (uint32_t pixel : pixels) Pixel(out, pixel, layout.bits);
    }
    pixels.clear();
  }
  return out.Take();
}

}  // namespace formats
