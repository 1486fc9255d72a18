#pragma once
// LZARI: LZSS matching (4096-byte window, matches of 3 to 60 bytes) whose literals, match lengths and
// match distances are coded by an adaptive arithmetic coder. The bit stream is the one of the 1989
// reference coder (Okumura's LZARI.C), so streams written by other LZARI writers read here and ours read
// there. The stream carries no length: whoever stores it stores the unpacked size beside it.
//
// Buffers are allocated with new[] and belong to the caller (delete[]).

#include <cstdint>

// Packs `length` bytes. The buffer has room for 2 * length bytes, which no stream can exceed; the
// stream's own length goes to *packedLength (0 for empty input).
uint8_t* LzariEncode(const uint8_t* input, uint32_t length, uint32_t* packedLength);

// Unpacks exactly `length` bytes, or returns nullptr when length is 0. Bytes the decoder needs past the
// end of `packed` read as zero; a damaged stream yields wrong bytes, never a read or write outside the
// buffers.
uint8_t* LzariDecode(const uint8_t* packed, uint32_t packedLength, uint32_t length);

// The most bytes a stream of `packedLength` bytes can stand for when an LZARI encoder wrote it. Every
// match costs more than 9.1 bits for its distance and covers at most 60 bytes, and a literal is coded
// only where the next three bytes are new to the window, which keeps literals far from free: a long
// run of one byte, the most compressible input, packs 52 to 1. Sizes beyond this bound are lies of a
// damaged container, not data worth allocating for.
inline uint64_t LzariMaxUnpackedSize(uint32_t packedLength) {
  return uint64_t{packedLength} * 64;
}
