/*
 * Builds the whole WAV image in one buffer sized up front: a fixed header, then the samples. Both
 * go through one cursor that only moves forward, so the order of the Put calls is the file's
 * layout, and their bytes must add up to the reserved size.
 */
#include "platform/music/wav_writer.h"

namespace {
constexpr uint16_t CHANNELS = 2;
constexpr uint16_t BITS_PER_SAMPLE = 16;
constexpr uint16_t BLOCK_ALIGN = CHANNELS * BITS_PER_SAMPLE / 8;
constexpr uint16_t FORMAT_PCM = 1;
constexpr uint32_t FORMAT_CHUNK_SIZE = 16;
// The RIFF size leaves out its own tag and size field: 4 + 8 + 16 + 8 = 36 here, 44 for the full
// header.
constexpr uint32_t HEADER_BYTES_AFTER_RIFF_SIZE =
    4 + 8 + FORMAT_CHUNK_SIZE + 8;  // "WAVE", "fmt " chunk, "data" header
constexpr size_t HEADER_BYTES = 8 + HEADER_BYTES_AFTER_RIFF_SIZE;

// Writes little-endian values into a file image sized in advance.
struct ByteWriter {
  uint8_t* at;

  void Put(uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) *at++ = static_cast<uint8_t>(value >> (8 * i));
  }
  void PutTag(const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) *at++ = static_cast<uint8_t>(tag[i]);
  }
};
}  // namespace

std::vector<uint8_t> EncodeWav(const int16_t* samples, size_t frames, int32_t sampleRate) {
  const uint32_t dataBytes = static_cast<uint32_t>(frames * BLOCK_ALIGN);
  std::vector<uint8_t> file(HEADER_BYTES + dataBytes);
  ByteWriter out{file.data()};
  out.PutTag("RIFF");
  out.Put(HEADER_BYTES_AFTER_RIFF_SIZE + dataBytes, 4);
  out.PutTag("WAVE");
  out.PutTag("fmt ");
  out.Put(FORMAT_CHUNK_SIZE, 4);
  out.Put(FORMAT_PCM, 2);
  out.Put(CHANNELS, 2);
  out.Put(static_cast<uint32_t>(sampleRate), 4);
  out.Put(static_cast<uint32_t>(sampleRate) * BLOCK_ALIGN, 4);
  out.Put(BLOCK_ALIGN, 2);
  out.Put(BITS_PER_SAMPLE, 2);
  out.PutTag("data");
  out.Put(dataBytes, 4);
  // The cast keeps the two's complement bits: -2 becomes 0xFFFE, stored as FE FF.
  for (size_t i = 0; i < frames * CHANNELS; ++i) out.Put(static_cast<uint16_t>(samples[i]), 2);
  return file;
}
