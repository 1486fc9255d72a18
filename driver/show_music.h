#pragma once
// The show's music output, in the five calls the show makes (platform/music/music_player.h describes
// them): BassMusic plays through the music library on the sound device; offline runs render it instead
// (driver/rendered_music.h). The show checks no result: without a device it plays silently.

#include <cstdint>

#include "platform/music/music_player.h"

class ShowMusic {
 public:
  virtual ~ShowMusic() = default;
  virtual bool Init(int32_t device, uint32_t frequency, uint32_t flags, void* window) = 0;
  virtual bool Start() = 0;
  virtual MusicHandle MusicLoad(bool fromMemory, const void* file, uint64_t offset, uint32_t length,
                                uint32_t flags) = 0;
  virtual bool MusicPlay(MusicHandle handle) = 0;
  virtual bool Free() = 0;
};

class BassMusic final : public ShowMusic {
 public:
  bool Init(int32_t device, uint32_t frequency, uint32_t flags, void* window) override {
    return BASS_Init(device, frequency, flags, window);
  }
  bool Start() override { return BASS_Start(); }
  MusicHandle MusicLoad(bool fromMemory, const void* file, uint64_t offset, uint32_t length,
                        uint32_t flags) override {
    return BASS_MusicLoad(fromMemory, file, offset, length, flags);
  }
  bool MusicPlay(MusicHandle handle) override { return BASS_MusicPlay(handle); }
  bool Free() override { return BASS_Free(); }
};
