/*
 * Builds BMP, TGA and ILBM files in memory from pictures held as 0x00RRGGBB, top row first.
 * MakeTga orders the pixels with StorageOrder and writes them raw or through PutRunLength.
 * MakeIlbm has PlanarBody split them into bit planes, each row optionally packed by PutByteRun,
 * and wraps the result in chunks. Numbers wider than a byte go through the Put functions,
 * little-endian for BMP and TGA and big-endian for ILBM.
 */
#include "tests/images/image_writers.h"

Picture TestPattern(uint32_t width, uint32_t height) {
  Picture picture{width, height, std::vector<uint32_t>(size_t{width} * height)};
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      // Each channel wraps at 256. Pixel (1, 1) has red 48, green 88 and blue 124, which is
      // 0x30587C.
      const uint32_t red = (x * 37 + y * 11) & 0xFF;
      const uint32_t green = (x * 5 + y * 23 + 60) & 0xFF;
      const uint32_t blue = (x * x + y * 3 + 120) & 0xFF;
      picture.pixels[size_t{y} * width + x] = red << 16 | green << 8 | blue;
    }
  return picture;
}

void PutLe16(Bytes& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}
// Low half first: 0x11223344 becomes 44 33 22 11.
void PutLe32(Bytes& out, uint32_t value) {
  PutLe16(out, value & 0xFFFF);
  PutLe16(out, value >> 16);
}
void PutBe16(Bytes& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value));
}
void PutBe32(Bytes& out, uint32_t value) {
  PutBe16(out, value >> 16);
  PutBe16(out, value & 0xFFFF);
}

Bytes MakeBmp(const Picture& picture, bool coreHeader) {
  const uint32_t bitCount = 24;
  const uint32_t headerSize = coreHeader ? 12 : 40;
  // Rounds the row up to a multiple of 4: 5 pixels take 15 bytes and are stored in 16.
  const uint32_t rowBytes = (picture.width * 3 + 3) & ~3u;
  // The file header is 14 bytes and the pixels follow the second header directly, at offset 26 or
  // 54.
  const uint32_t dataOffset = 14 + headerSize;
  Bytes out{'B', 'M'};
  PutLe32(out, dataOffset + rowBytes * picture.height);
  PutLe32(out, 0);
  PutLe32(out, dataOffset);
  PutLe32(out, headerSize);
  if (coreHeader) {
    PutLe16(out, picture.width);
    PutLe16(out, picture.height);
    PutLe16(out, 1);
    PutLe16(out, bitCount);
  } else {
    PutLe32(out, picture.width);
    // A positive height tells readers that the bottom row comes first, as the loop below writes
    // it.
    PutLe32(out, picture.height);
    PutLe16(out, 1);
    PutLe16(out, bitCount);
    // These 24 zero bytes complete the 40-byte header. Compression 0 means plain pixels, for which
    // an image size of 0 is allowed.
    for (int i = 0; i < 6; ++i) PutLe32(out, 0);
  }
  // Testing before decrementing lets the unsigned y reach row 0 without wrapping, and a height of
  // 0 writes nothing.
  for (uint32_t y = picture.height; y-- > 0;) {
    for (uint32_t x = 0; x < picture.width; ++x) {
      const uint32_t pixel = picture.At(x, y);
      out.insert(out.end(), {static_cast<uint8_t>(pixel), static_cast<uint8_t>(pixel >> 8),
                             static_cast<uint8_t>(pixel >> 16)});
    }
    out.resize(out.size() + rowBytes - picture.width * 3, 0xAA);
  }
  return out;
}

namespace {
constexpr uint8_t kTopLeft = 0x20;

void PutPixel(Bytes& out, uint32_t pixel, uint32_t bits) {
  const uint32_t red = pixel >> 16 & 0xFF, green = pixel >> 8 & 0xFF, blue = pixel & 0xFF;
  if (bits == 16) {
    // Keeps the top five bits of each channel: 0xFF8000 becomes 0xFE00, including the top bit.
    PutLe16(out, 0x8000 | (red >> 3) << 10 | (green >> 3) << 5 | blue >> 3);  // the top bit is not colour
    return;
  }
  out.insert(out.end(), {static_cast<uint8_t>(blue), static_cast<uint8_t>(green), static_cast<uint8_t>(red)});
  // The fourth byte is not colour. Being non-zero, it would show if a reader let it into the
  // pixel.
  if (bits == 32) out.push_back(0x5A);
}

// The pixels in file order: bottom row first unless the origin is top-left.
std::vector<uint32_t> StorageOrder(const Picture& picture, bool topLeft) {
  std::vector<uint32_t> order;
  for (uint32_t row = 0; row < picture.height; ++row) {
    const uint32_t y = topLeft ? row : picture.height - 1 - row;
    for (uint32_t x = 0; x < picture.width; ++x) order.push_back(picture.At(x, y));
  }
  return order;
}

// Runs of equal pixels become run packets, everything else literal packets; packets run on across rows.
void PutRunLength(Bytes& out, const std::vector<uint32_t>& pixels, uint32_t bits) {
  size_t i = 0;
  while (i < pixels.size()) {
    size_t run = 1;
    while (i + run < pixels.size() && run < 128 && pixels[i + run] == pixels[i]) ++run;
    if (run >= 2) {
      // This is 0x80 plus the count minus one: a run of 2 gives 0x81 and the limit of 128 gives
      // 0xFF.
      out.push_back(static_cast<uint8_t>(127 + run));
      PutPixel(out, pixels[i], bits);
      i += run;
      continue;
    }
    // Stops before a pixel that equals its successor, so that it can start a run. A B C C gives a
    // literal packet of A B and then a run of two C. The first pixel is known to differ from the
    // next, so each literal packet holds at least one.
    size_t literal = 1;
    while (i + literal < pixels.size() && literal < 128 &&
           (i + literal + 1 >= pixels.size() || pixels[i + literal + 1] != pixels[i + literal]))
      ++literal;
    out.push_back(static_cast<uint8_t>(literal - 1));
    for (size_t k = 0; k < literal; ++k) PutPixel(out, pixels[i + k], bits);
    i += literal;
  }
}

// ByteRun1: runs of 3 or more equal bytes as repeat packets, the rest as literal packets.
void PutByteRun(Bytes& out, const Bytes& row) {
  size_t i = 0;
  while (i < row.size()) {
    size_t run = 1;
    while (i + run < row.size() && run < 128 && row[i + run] == row[i]) ++run;
    if (run >= 3) {
      // A repeat count is stored as 257 minus the run: 3 gives 0xFE and 128 gives 0x81. The value
      // 0x80, which ByteRun1 reserves as a no-op, does not occur.
      out.insert(out.end(), {static_cast<uint8_t>(257 - run), row[i]});
      i += run;
      continue;
    }
    const size_t start = i;
    // Literals end where three equal bytes begin; a mere pair stays in the literal packet. The run
    // test above has ruled out three equal bytes at start, so at least one byte is taken and the
    // count below cannot underflow. 01 02 05 05 05 becomes 01 01 02, then FE 05.
    while (i < row.size() && i - start < 128 &&
           !(i + 2 < row.size() && row[i] == row[i + 1] && row[i] == row[i + 2]))
      ++i;
    out.push_back(static_cast<uint8_t>(i - start - 1));
    out.insert(out.end(), row.begin() + static_cast<std::ptrdiff_t>(start),
               row.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Per row, plane 0 (lowest red bit) to plane 23, word-aligned plane rows, each packed or not.
Bytes PlanarBody(const Picture& picture, bool packed) {
  // Rounds up to whole 16-bit words: 21 pixels need two words, so 4 bytes.
  const uint32_t rowBytes = (picture.width + 15) / 16 * 2;
  Bytes body;
  for (uint32_t y = 0; y < picture.height; ++y)
    for (uint32_t plane = 0; plane < 24; ++plane) {
      Bytes row(rowBytes, 0);
      for (uint32_t x = 0; x < picture.width; ++x) {
        const uint32_t pixel = picture.At(x, y);
        const uint32_t value = (pixel >> 16 & 0xFF) | (pixel & 0xFF00) | (pixel & 0xFF) << 16;  // red lowest
        // The leftmost pixel is the highest bit of a byte: x = 10 sets 0x20 in byte 1.
        if (value >> plane & 1) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
      if (packed)
        PutByteRun(body, row);
      else
        body.insert(body.end(), row.begin(), row.end());
    }
  return body;
}

}  // namespace

Bytes MakeTga(const Picture& picture, uint8_t type, uint32_t bits, bool topLeft) {
  // The first 12 bytes of the 18-byte header: no image ID, no colour map, and an origin of 0, 0.
  Bytes out{0, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  PutLe16(out, picture.width);
  PutLe16(out, picture.height);
  out.push_back(static_cast<uint8_t>(bits));
  out.push_back(topLeft ? kTopLeft : 0);
  const std::vector<uint32_t> pixels = StorageOrder(picture, topLeft);
  if (type == TGA_RUN_LENGTH) {
    PutRunLength(out, pixels, bits);
  } else {
    for (uint32_t pixel : pixels) PutPixel(out, pixel, bits);
  }
  return out;
}

// Reads exactly four characters of id. The size field leaves out the pad byte, so three bytes of
// data are recorded as 3 but take up four.
void PutChunk(Bytes& out, const char* id, const Bytes& data) {
  out.insert(out.end(), id, id + 4);
  PutBe32(out, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  if (data.size() & 1) out.push_back(0);
}

// Gives the 20 bytes of BMHD data, with the plane count at offset 8 and the compression at 10.
Bytes IlbmBitmapHeader(uint32_t width, uint32_t height, uint8_t planes, uint8_t compression) {
  Bytes header;
  PutBe16(header, width);
  PutBe16(header, height);
  PutBe32(header, 0);  // position
  header.insert(header.end(), {planes, 0, compression, 0});
  PutBe16(header, 0);  // transparent colour
  header.insert(header.end(), {10, 11});
  PutBe16(header, width);
  PutBe16(header, height);
  return header;
}

Bytes MakeIlbm(const Picture& picture, bool packed) {
  // The contents are built first because the FORM header needs their total size, which includes
  // the ILBM tag but not the 8 header bytes.
  Bytes form{'I', 'L', 'B', 'M'};
  PutChunk(form, "BMHD", IlbmBitmapHeader(picture.width, picture.height, 24, packed ? 1 : 0));
  PutChunk(form, "ANNO", Bytes{'o', 'd', 'd'});  // an odd-sized chunk before the body
  PutChunk(form, "BODY", PlanarBody(picture, packed));
  Bytes out{'F', 'O', 'R', 'M'};
  PutBe32(out, static_cast<uint32_t>(form.size()));
  out.insert(out.end(), form.begin(), form.end());
  return out;
}
