#pragma once
// A WAV file (RIFF, PCM, 16-bit stereo) of rendered frames, for listening to and measuring the music.

#include <cstddef>
#include <cstdint>
#include <vector>

// `frames` interleaved stereo frames at `sampleRate` as the bytes of a WAV file.
std::vector<uint8_t> EncodeWav(const int16_t* samples, size_t frames, int32_t sampleRate);
