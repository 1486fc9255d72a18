#pragma once
// A line-by-line transcription of the 1989 LZARI reference coder (arrays, per-bit I/O, linear model
// updates), framed between memory buffers like archive/lzari.h. It is slow on purpose: tests and the
// benchmark hold the optimised coder against it, byte for byte.

#include <cstdint>
#include <vector>

std::vector<uint8_t> ReferenceLzariEncode(const uint8_t* input, uint32_t length);
// Bytes past the end of `packed` read as zero, as in the optimised decoder.
std::vector<uint8_t> ReferenceLzariDecode(const uint8_t* packed, uint32_t packedLength, uint32_t length);
