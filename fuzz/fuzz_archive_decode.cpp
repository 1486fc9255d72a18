// LzariDecode on arbitrary streams and lengths: it stays inside both buffers, and up to a length the
// slow reference transcription can follow it decodes exactly what the reference decodes.
// Input: two bytes of length, a byte whose top five bits all set scale the length up (by 2 to the low
// three bits modulo 7, to at most 4 MiB), then the stream.

#include <cstdlib>
#include <cstring>
#include <memory>

#include "archive/lzari.h"
#include "tests/archive/lzari_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  uint32_t length = (uint32_t{data[0]} | uint32_t{data[1]} << 8) << (data[2] >= 0xf8 ? (data[2] & 7) % 7 : 0);
  const uint8_t* stream = data + 3;
  uint32_t streamLength = static_cast<uint32_t>(size - 3);
  std::unique_ptr<uint8_t[]> out(LzariDecode(stream, streamLength, length));
  if ((out == nullptr) != (length == 0)) std::abort();
  if (length <= 1 << 16) {
    std::vector<uint8_t> reference = ReferenceLzariDecode(stream, streamLength, length);
    if (reference.size() != length || (length != 0 && std::memcmp(reference.data(), out.get(), length) != 0))
      std::abort();
  }
  return 0;
}
