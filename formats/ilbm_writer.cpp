/*
 * Builds an ILBM file in memory. EncodeIlbm nests the chunks in one FORM, with the header from
 * IlbmBitmapHeader and the body from PlanarBody, which slices the pixels into bit planes and
 * passes the rows through PackPlaneRow when packing is asked for. The header's compression value
 * and the body's form both follow layout.packed, so they have to change together.
 */
#include <algorithm>

#include "formats/byte_writer.h"
#include "formats/iff_chunk.h"
#include "formats/image_writers.h"

namespace formats {
namespace {

// Goes into the header and also bounds the plane loop, so the two agree.
constexpr uint8_t PLANES = 24;

// ByteRun1: a run of 3 or more equal bytes as 257 - n followed by the byte, the rest as literals.
void PackPlaneRow(ByteWriter& out, const std::vector<uint8_t>& row) {
  // The bytes 5 5 5 7 8 become 254 5 (a run of three), then 1 7 8 (two literals).
  size_t i = 0;
  while (i < row.size()) {
    size_t run = 1;
    while (i + run < row.size() && run < 128 && row[i + run] == row[i]) ++run;
    if (run >= 3) {
      out.U8(static_cast<uint8_t>(257 - run));
      out.U8(row[i]);
      i += run;
      continue;
    }
    // Byte i starts no run of three, so it is a literal whatever follows. The loop then stops just
    // before the next three equal bytes; a pair stays among the literals.
    size_t literal = 1;
    while (i + literal < row.size() && literal < 128 &&
           !(i + literal + 2 < row.size() && row[i + literal] == row[i + literal + 1] &&
             row[i + literal] == row[i + literal + 2])) {
      ++literal;
    }
    out.U8(static_cast<uint8_t>(literal - 1));
    for (size_t k = 0; k < literal; ++k) out.U8(row[i + k]);
    i += literal;
  }
}

// Per row, plane 0 to plane 23: planes 0-7 hold red, 8-15 green, 16-23 blue, lowest bit first.
std::vector<uint8_t> PlanarBody(const Image& image, bool packed) {
  ByteWriter out;
  // Rounds up to whole 16-bit words: a width of 17 gives 32 / 16 * 2 = 4 bytes.
  const size_t rowBytes = static_cast<size_t>(image.width + 15) / 16 * 2;
  std::vector<uint8_t> row(rowBytes);
  for (int y = 0; y < image.height; ++y) {
    for (int plane = 0; plane < PLANES; ++plane) {
      // Plane 9 has shift 8 and bit 1, so it takes bit 9 of the pixel, the second lowest of green.
      const int channelShift = 16 - 8 * (plane / 8);
      const int bit = plane % 8;
      // The buffer is reused and bits are only ORed in, so the previous plane must be cleared
      // first.
      std::fill(row.begin(), row.end(), 0);
      for (int x = 0; x < image.width; ++x) {
        if ((image.At(x, y) >> (channelShift + bit)) & 1) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
      if (packed) {
        // Packing one plane row at a time keeps a packet from running into the next row.
        PackPlaneRow(out, row);
      } else {
        out.Append(row);
      }
    }
  }
  return out.Take();
}

}  // namespace

std::vector<uint8_t> IlbmBitmapHeader(uint32_t width, uint32_t height, uint8_t planes, uint8_t compression) {
  ByteWriter out;
  // Sizes are cut to 16 bits, so 65535 is the largest that survives.
  out.U16BE(static_cast<uint16_t>(width));
  out.U16BE(static_cast<uint16_t>(height));
  out.U16BE(0);  // x origin
  out.U16BE(0);  // y origin
  out.U8(planes);
  out.U8(0);  // no mask
  out.U8(compression);
  out.U8(0);
  out.U16BE(0);  // transparent colour
  out.U8(1);     // pixel aspect 1:1
  out.U8(1);
  out.U16BE(static_cast<uint16_t>(width));
  out.U16BE(static_cast<uint16_t>(height));
  return out.Take();
}

std::vector<uint8_t> EncodeIlbm(const Image& image, IlbmLayout layout) {
  ByteWriter out;
  {
    // The inner scope ends the form's lifetime before Take, so whatever its destructor does to the
    // writer is in the result.
    IffChunk form(out, "FORM");
    out.Text("ILBM");
    PutChunk(out, "BMHD", IlbmBitmapHeader(image.width, image.height, PLANES, layout.packed ? 1 : 0));
    if (layout.oddChunk) PutChunk(out, "ANNO", {'o', 'd', 'd'});
    PutChunk(out, "BODY", PlanarBody(image, layout.packed));
  }
  return out.Take();
}

}  // namespace formats
