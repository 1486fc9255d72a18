/*
 * Encodes an image as an uncompressed 24-bit BMP in memory. Row, header and offset sizes are
 * worked out first, so every header field goes out in order and nothing is patched afterwards; the
 * layout picks the header form and the pad byte.
 */
#include "formats/byte_writer.h"
#include "formats/image_writers.h"

namespace formats {

std::vector<uint8_t> EncodeBmp(const Image& image, BmpLayout layout) {
  // A width of 5 gives 15 bytes of pixels and a row of 16.
  const uint32_t rowBytes = (image.width * 3 + 3) & ~3u;  // rows pad to whole 32-bit words
  const uint32_t headerSize = layout.coreHeader ? 12 : 40;
  const uint32_t dataOffset = 14 + headerSize;
  ByteWriter out;
  out.Text("BM");
  out.U32LE(dataOffset + rowBytes * image.height);
  out.U32LE(0);
  out.U32LE(dataOffset);
  out.U32LE(headerSize);
  if (layout.coreHeader) {
    out.U16LE(static_cast<uint16_t>(image.width));
    out.U16LE(static_cast<uint16_t>(image.height));
  } else {
    // A positive height declares rows stored bottom to top, so the pixel loop below must keep that
    // order.
    out.U32LE(image.width);
    out.U32LE(image.height);
  }
  out.U16LE(1);   // planes
  out.U16LE(24);  // bits per pixel
  if (!layout.coreHeader) {
    out.U32LE(0);  // no compression
    out.U32LE(rowBytes * image.height);
    out.U32LE(2835);  // 72 dots per inch
    out.U32LE(2835);
    out.U32LE(0);
    out.U32LE(0);
  }
  for (int y = image.height - 1; y >= 0; --y) {  // bottom row first
    for (int x = 0; x < image.width; ++x) {
      const uint32_t pixel = image.At(x, y);
      out.U8(Blue(pixel));
      out.U8(Green(pixel));
      out.U8(Red(pixel));
    }
    for (uint32_t pad = image.width * 3; pad < rowBytes; ++pad) out.U8(layout.rowPadding);
  }
  return out.Take();
}

}  // namespace formats
