/*
 * Frames data as IFF chunks by reserving the size field on construction and filling it in on
 * destruction, so a chunk's scope must end after its last data byte.
 */
#include "formats/iff_chunk.h"

namespace formats {

IffChunk::IffChunk(ByteWriter& out, const char* id, bool shortSize) : out_(out), shortSize_(shortSize) {
  out_.Text(std::string_view(id, 4));
  sizeAt_ = out_.Size();
  if (shortSize_) {
    out_.U16BE(0);
  } else {
    out_.U32BE(0);
  }
}

IffChunk::~IffChunk() {
  const size_t size = out_.Size() - sizeAt_ - (shortSize_ ? 2 : 4);
  if (shortSize_) {
    out_.PatchU16BE(sizeAt_, static_cast<uint16_t>(size));
  } else {
    out_.PatchU32BE(sizeAt_, static_cast<uint32_t>(size));
  }
}

void PutChunk(ByteWriter& out, const char* id, const std::vector<uint8_t>& data) {
  {
    // The inner scope ends before the pad byte, which keeps an odd size such as 5 unpadded in the
    // header.
    IffChunk chunk(out, id);
    out.Append(data);
  }
  if (data.size() % 2 != 0) out.U8(0);
}

}  // namespace formats
