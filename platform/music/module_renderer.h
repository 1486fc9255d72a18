#pragma once
// Renders a module offline, sample-exact: interleaved 16-bit stereo PCM at any sample rate, mixed exactly as
// the player mixes it (platform/music/open_module.h). The capture tool writes the show's sound track with
// it, and the tests listen to modules through it.

#include <cstddef>
#include <cstdint>

#include "platform/music/music_player.h"

struct openmpt_module;

class ModuleRenderer {
 public:
  ModuleRenderer() = default;
  ~ModuleRenderer();
  ModuleRenderer(const ModuleRenderer&) = delete;
  ModuleRenderer& operator=(const ModuleRenderer&) = delete;

  // Reads the module (copied) and starts at its beginning; false when the bytes hold no readable module.
  bool Load(const void* module, size_t size, int32_t sampleRate,
            uint32_t flags = MUSIC_SMOOTH | MUSIC_PLAY_ONCE);
  // Renders the next frames (two values each, left then right) into `samples`; returns how many were
  // rendered, fewer than `frames` only where the song ends, 0 without a module.
  size_t Render(int16_t* samples, size_t frames);
  // The song's length with MUSIC_PLAY_ONCE; 0 without a module.
  double DurationSeconds() const;

 private:
  openmpt_module* module_ = nullptr;
  int32_t sampleRate_ = 0;
};
