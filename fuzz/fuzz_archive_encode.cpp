// LzariEncode on arbitrary data: the stream fits the promised 2 x length buffer, decodes back to the
// data, and (up to a length the slow reference transcription can follow) equals the reference stream.

#include <cstdlib>
#include <cstring>
#include <memory>

#include "archive/lzari.h"
#include "tests/archive/lzari_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  uint32_t length = static_cast<uint32_t>(size);
  uint32_t packedLength = 0;
  std::unique_ptr<uint8_t[]> packed(LzariEncode(data, length, &packedLength));
  if (packedLength > 2 * size_t{length}) std::abort();
  std::unique_ptr<uint8_t[]> unpacked(LzariDecode(packed.get(), packedLength, length));
  if (length != 0 && std::memcmp(unpacked.get(), data, length) != 0) std::abort();
  if (length <= 1 << 16) {
    std::vector<uint8_t> reference = ReferenceLzariEncode(data, length);
    if (reference.size() != packedLength ||
        (packedLength != 0 && std::memcmp(reference.data(), packed.get(), packedLength) != 0))
      std::abort();
  }
  return 0;
}
