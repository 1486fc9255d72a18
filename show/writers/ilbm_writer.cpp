/*
 * Encodes a picture as an IFF form with a header chunk and a body chunk. Each row is split into 24
 * one-bit plane rows, which are packed or copied one at a time, so a run never crosses from one
 * plane row to the next. Both sizes start as zero and are patched once the body is complete.
 */
#include <algorithm>

#include "show/writers/byte_buffer.h"
#include "show/writers/image_writers.h"

namespace show {
namespace {

constexpr int kPlanes = 24;

// ByteRun1: a run of 3 or more equal bytes as 257 - n followed by the byte, the rest as literals.
void PackPlaneRow(ByteBuffer& out, const std::vector<uint8_t>& row) {
  size_t i = 0;
  while (i < row.size()) {
    // Runs stop at 128 bytes, which gives the smallest repeat code, 257 - 128 = 129.
    size_t run = 1;
    while (i + run < row.size() && run < 128 && row[i + run] == row[i]) ++run;
    if (run >= 3) {
      // Five equal bytes give 257 - 5 = 252, then the byte once.
      out.U8(static_cast<uint8_t>(257 - run));
      out.U8(row[i]);
      i += run;
      continue;
    }
    // The byte at i starts no run of three, so it is a literal for certain. The loop then adds
    // bytes until 128 are taken or the next three are equal, which leaves those to the run branch.
    size_t literal = 1;
    while (i + literal < row.size() && literal < 128 &&
           !(i + literal + 2 < row.size() && row[i + literal] == row[i + literal + 1] &&
             row[i + literal] == row[i + literal + 2])) {
      ++literal;
    }
    // The code is the count less one, 0 to 127, and so never meets the repeat codes from 129 up.
    out.U8(static_cast<uint8_t>(literal - 1));
    for (size_t k = 0; k < literal; ++k) out.U8(row[i + k]);
    i += literal;
  }
}

}  // namespace

std::vector<uint8_t> EncodeIlbm(const Image& image, bool packed) {
  ByteBuffer out;
  out.Text("FORM");
  out.U32BE(0);
  out.Text("ILBM");
  out.Text("BMHD");
  out.U32BE(20);
  out.U16BE(static_cast<uint16_t>(image.width));
  out.U16BE(static_cast<uint16_t>(image.height));
  out.U16BE(0);  // x origin
  out.U16BE(0);  // y origin
  out.U8(kPlanes);
  out.U8(0);  // no mask
  out.U8(packed ? 1 : 0);
  out.U8(0);
  out.U16BE(0);  // transparent colour
  out.U8(1);     // pixel aspect 1:1
  out.U8(1);
  out.U16BE(static_cast<uint16_t>(image.width));
  out.U16BE(static_cast<uint16_t>(image.height));
  out.Text("BODY");
  const size_t bodySizeAt = out.Size();
  out.U32BE(0);
  // Rounds up to whole 16-bit words: a width of 17 gives 32 / 16 * 2 = 4 bytes.
  const size_t rowBytes = static_cast<size_t>(image.width + 15) / 16 * 2;
  std::vector<uint8_t> row(rowBytes);
  for (int y = 0; y < image.height; ++y) {
    for (int plane = 0; plane < kPlanes; ++plane) {
      // Planes 0-7 hold red, 8-15 green, 16-23 blue, lowest bit first.
      const int channelShift = 16 - 8 * (plane / 8);
      // Plane 9 has channelShift 8 and bit 1, so it takes bit 9 of the pixel, the second lowest of
      // green.
      const int bit = plane % 8;
      // The buffer is reused and bits are only ever set below, so the previous plane must be
      // cleared first.
      std::fill(row.begin(), row.end(), 0);
      for (int x = 0; x < image.width; ++x) {
        // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
        if ((image.At(x, y) >> (channelShift + bit)) & 1) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
      if (packed) {
        PackPlaneRow(out, row);
      } else {
        for (uint8_t byte : row) out.U8(byte);
      }
    }
  }
  // Measured before the pad byte, which the BODY size must leave out but the FORM size below
  // includes.
  const size_t bodySize = out.Size() - bodySizeAt - 4;
  out.PatchU32BE(bodySizeAt, static_cast<uint32_t>(bodySize));
  if (bodySize % 2 != 0) out.U8(0);  // IFF chunks pad to an even length
  out.PatchU32BE(4, static_cast<uint32_t>(out.Size() - 8));
  return out.Take();
}

}  // namespace show
