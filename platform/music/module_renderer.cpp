/*
 * Wraps one libopenmpt module for pull-style rendering; each Render continues where the last one
 * stopped.
 */
#include "platform/music/module_renderer.h"

#include <libopenmpt/libopenmpt.h>

#include "platform/music/open_module.h"

ModuleRenderer::~ModuleRenderer() {
  if (module_) openmpt_module_destroy(module_);
}

bool ModuleRenderer::Load(const void* module, size_t size, int32_t sampleRate, uint32_t flags) {
  // The old module goes first, so a failed Load leaves none and Render then returns 0.
  if (module_) openmpt_module_destroy(module_);
  module_ = sampleRate > 0 ? OpenModule(module, size, flags) : nullptr;
  sampleRate_ = sampleRate;
  return module_ != nullptr;
}

size_t ModuleRenderer::Render(int16_t* samples, size_t frames) {
  if (!module_) return 0;
  return openmpt_module_read_interleaved_stereo(module_, sampleRate_, frames, samples);
}

double ModuleRenderer::DurationSeconds() const {
  return module_ ? openmpt_module_get_duration_seconds(module_) : 0.0;
}
