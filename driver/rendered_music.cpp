/*
 * Tracks the music calls in four flags instead of driving a sound device. Init has to come first,
 * and sound needs Start, a loaded module and MusicPlay; Free clears all four flags, after which
 * Init is accepted again.
 */
#include "driver/rendered_music.h"

#include <algorithm>

namespace {
constexpr int32_t DEFAULT_DEVICE = -1;
}

bool RenderedMusic::Init(int32_t device, uint32_t frequency, uint32_t, void*) {
  if (open_ || device != DEFAULT_DEVICE || frequency == 0) return false;
  open_ = true;
  frequency_ = frequency;
  return true;
}

bool RenderedMusic::Start() {
  if (!open_) return false;
  started_ = true;
  return true;
}

MusicHandle RenderedMusic::MusicLoad(bool fromMemory, const void* file, uint64_t offset, uint32_t length,
                                     uint32_t flags) {
  if (!open_ || !fromMemory || !file || length == 0) return 0;
  loaded_ = renderer_.Load(static_cast<const uint8_t*>(file) + offset, length,
                           static_cast<int32_t>(frequency_), flags);
  return loaded_ ? MODULE_HANDLE : 0;
}

bool RenderedMusic::MusicPlay(MusicHandle handle) {
  if (!open_ || !loaded_ || handle != MODULE_HANDLE) return false;
  playing_ = true;
  return true;
}

bool RenderedMusic::Free() {
  if (!open_) return false;
  open_ = started_ = loaded_ = playing_ = false;
  return true;
}

void RenderedMusic::Render(int16_t* samples, size_t frames) {
  const size_t rendered = started_ && playing_ ? renderer_.Render(samples, frames) : 0;
  // A stereo frame is two samples: with 100 frames wanted and 60 rendered, samples 120 to 199
  // become zero.
  std::fill(samples + 2 * rendered, samples + 2 * frames, int16_t{0});
}
