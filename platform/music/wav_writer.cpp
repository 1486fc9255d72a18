/*
 * Builds a complete PCM WAV file in memory: a 44-byte header, then the interleaved stereo samples.
 * The buffer is sized first, and ByteWriter fills it front to back without bounds checks, so the
 * writes must add up to that size.
 */
#include "platform/music/wav_writer.h"

namespace {
constexpr uint16_t kChannels = 2;
constexpr uint16_t kBitsPerSample = 16;
constexpr uint16_t kBlockAlign = kChannels * kBitsPerSample / 8;
constexpr uint16_t kFormatPcm = 1;
constexpr uint32_t kFormatChunkSize = 16;
// 4 + 8 + 16 + 8 = 36; the RIFF size leaves out its own tag and size field.
constexpr uint32_t kHeaderBytesAfterRiffSize =
    4 + 8 + kFormatChunkSize + 8;  // "WAVE", "fmt " chunk, "data" header
constexpr size_t kHeaderBytes = 8 + kHeaderBytesAfterRiffSize;

// Writes little-endian values into a file image sized in advance.
struct ByteWriter {
  uint8_t* at;

  // Lowest byte first: 0x1234 in two bytes becomes 34 12.
  void Put(uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) *at++ = static_cast<uint8_t>(value >> (8 * i));
  }
  // The fifth character is the terminator, which is not written.
  void PutTag(const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) *at++ = static_cast<uint8_t>(tag[i]);
  }
};
}  // namespace

std::vector<uint8_t> EncodeWav(const int16_t* samples, size_t frames, int32_t sampleRate) {
  const uint32_t dataBytes = static_cast<uint32_t>(frames * kBlockAlign);
  std::vector<uint8_t> file(kHeaderBytes + dataBytes);
  ByteWriter out{file.data()};
  out.PutTag("RIFF");
  out.Put(kHeaderBytesAfterRiffSize + dataBytes, 4);
  out.PutTag("WAVE");
  out.PutTag("fmt ");
  out.Put(kFormatChunkSize, 4);
  out.Put(kFormatPcm, 2);
  out.Put(kChannels, 2);
  out.Put(static_cast<uint32_t>(sampleRate), 4);
  // Bytes per second: 44100 Hz gives 176400.
  out.Put(static_cast<uint32_t>(sampleRate) * kBlockAlign, 4);
  out.Put(kBlockAlign, 2);
  out.Put(kBitsPerSample, 2);
  out.PutTag("data");
  out.Put(dataBytes, 4);
  // The cast keeps a negative sample's bit pattern: -2 becomes FE FF.
  for (size_t i = 0; i < frames * kChannels; ++i) out.Put(static_cast<uint16_t>(samples[i]), 2);
  return file;
}
