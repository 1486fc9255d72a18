#pragma once
// Image files written by the image tests and the benchmark themselves: small, plain writers of the
// formats the decoders read, and a colourful test pattern to put in them.

#include <cstddef>
#include <cstdint>
#include <vector>

struct Picture {
  uint32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first
  uint32_t At(uint32_t x, uint32_t y) const { return pixels[size_t{y} * width + x]; }
  bool operator==(const Picture&) const = default;
};

// Every channel varies with x and y, and neighbours differ, so any mix-up of rows, columns or channels
// shows.
Picture TestPattern(uint32_t width, uint32_t height);

using Bytes = std::vector<uint8_t>;
void PutLe16(Bytes& out, uint32_t value);
void PutLe32(Bytes& out, uint32_t value);
void PutBe16(Bytes& out, uint32_t value);
void PutBe32(Bytes& out, uint32_t value);

// A 24-bit Windows bitmap, bottom row first, rows padded to 4 bytes (with 0xAA, which must not leak
// into pixels); with coreHeader the 12-byte header of the first bitmap version.
Bytes MakeBmp(const Picture& picture, bool coreHeader = false);

constexpr uint8_t TGA_TRUE_COLOUR = 2, TGA_RUN_LENGTH = 10;
// A Targa file of type 2 or 10 with 16, 24 or 32 bits per pixel. The run-length writer packs runs of
// equal pixels and lets packets run on across rows.
Bytes MakeTga(const Picture& picture, uint8_t type, uint32_t bits, bool topLeft);

// An IFF ILBM with 24 planes, word-aligned plane rows, uncompressed or ByteRun1 packed; an odd-sized
// ANNO chunk sits before the body.
Bytes MakeIlbm(const Picture& picture, bool packed = false);
void PutChunk(Bytes& out, const char* id, const Bytes& data);
Bytes IlbmBitmapHeader(uint32_t width, uint32_t height, uint8_t planes, uint8_t compression);
