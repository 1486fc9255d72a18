#pragma once
// IFF chunk framing: a four-character id, a big-endian size, the data.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/byte_writer.h"

namespace formats {

// Opens a chunk and writes its size once the data written to out meanwhile is complete: a 32-bit size
// (a form's chunks) or a 16-bit one (a LWOB surface's sub-chunks). Adds no pad byte.
class IffChunk {
 public:
  IffChunk(ByteWriter& out, const char* id, bool shortSize = false);
  ~IffChunk();
  IffChunk(const IffChunk&) = delete;
  IffChunk& operator=(const IffChunk&) = delete;

 private:
  ByteWriter& out_;
  bool shortSize_;
  size_t sizeAt_;
};

// A whole chunk with a 32-bit size, padded to an even length as IFF readers expect.
void PutChunk(ByteWriter& out, const char* id, const std::vector<uint8_t>& data);

}  // namespace formats
