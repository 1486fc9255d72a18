#include "show/writers/byte_buffer.h"
#include "show/writers/image_writers.h"

namespace show {
namespace {

void Pixel(ByteBuffer& out, uint32_t pixel) {
  out.U8(Blue(pixel));
  out.U8(Green(pixel));
  out.U8(Red(pixel));
}

// Run-length packets: runs of 2 or more equal pixels as one repeated value, the rest as literals;
// packets never cross a row, as Targa writers keep them.
void PackRow(ByteBuffer& out, const Image& image, int y) {
  int x = 0;
  while (x < image.width) {
    int run = 1;
    while (x + run < image.width && run < 128 && image.At(x + run, y) == image.At(x, y)) ++run;
    if (run >= 2) {
      out.U8(static_cast<uint8_t>(127 + run));
      Pixel(out, image.At(x, y));
      x += run;
      continue;
    }
    int literal = 1;
    while (x + literal < image.width && literal < 128 &&
           !(x + literal + 1 < image.width && image.At(x + literal, y) == image.At(x + literal + 1, y))) {
      ++literal;
    }
    out.U8(static_cast<uint8_t>(literal - 1));
    for (int i = 0; i < literal; ++i) Pixel(out, image.At(x + i, y));
    x += literal;
  }
}

}  // namespace

std::vector<uint8_t> EncodeTga(const Image& image, TgaLayout layout) {
  ByteBuffer out;
  out.U8(0);  // no identification field
  out.U8(0);  // no colour map
  out.U8(layout.runLength ? 10 : 2);
  for (int i = 0; i < 5; ++i) out.U8(0);  // colour map origin, length and entry size: no map
  out.U16LE(0);
  out.U16LE(0);
  out.U16LE(static_cast<uint16_t>(image.width));
  out.U16LE(static_cast<uint16_t>(image.height));
  out.U8(24);
  out.U8(layout.topLeft ? 0x20 : 0x00);
  for (int row = 0; row < image.height; ++row) {
    const int y = layout.topLeft ? row : image.height - 1 - row;
    if (layout.runLength) {
      PackRow(out, image, y);
    } else {
      for (int x = 0; x < image.width; ++x) Pixel(out, image.At(x, y));
    }
  }
  return out.Take();
}

}  // namespace show
