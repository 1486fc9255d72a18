#pragma once
// The show's music for offline runs: the same five calls as the player's, but the module is read into a
// ModuleRenderer at the frequency the show asks for, and the sound is taken from it by whoever records
// the run, as fast or as slowly as the run goes.

#include <cstddef>
#include <cstdint>

#include "driver/show_music.h"
#include "platform/music/module_renderer.h"

class RenderedMusic final : public ShowMusic {
 public:
  bool Init(int32_t device, uint32_t frequency, uint32_t flags, void* window) override;
  bool Start() override;
  MusicHandle MusicLoad(bool fromMemory, const void* file, uint64_t offset, uint32_t length,
                        uint32_t flags) override;
  bool MusicPlay(MusicHandle handle) override;
  bool Free() override;

  // The next `frames` stereo frames of the output: the playing module, silence before it plays, after
  // its end and once the music is freed.
  void Render(int16_t* samples, size_t frames);
  uint32_t frequency() const { return frequency_; }
  bool playing() const { return playing_; }

 private:
  static constexpr MusicHandle MODULE_HANDLE = 1;  // the one module the show loads

  ModuleRenderer renderer_;
  uint32_t frequency_ = 0;
  bool open_ = false, started_ = false, loaded_ = false, playing_ = false;
};
