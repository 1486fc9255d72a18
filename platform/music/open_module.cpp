#include "platform/music/open_module.h"

#include <libopenmpt/libopenmpt.h>

#include "platform/music/music_player.h"

namespace {
constexpr int32_t SMOOTH_INTERPOLATION_TAPS = 8;
constexpr int32_t NEAREST_INTERPOLATION_TAPS = 1;
constexpr int32_t DEFAULT_VOLUME_RAMPING = -1;
constexpr int32_t NO_VOLUME_RAMPING = 0;
constexpr int64_t NO_DITHER = 0;
}  // namespace

openmpt_module* OpenModule(const void* data, size_t size, uint32_t flags) {
  if (!data || size == 0) return nullptr;
  // Loaders' complaints about odd modules are libopenmpt's business; a module that cannot be read is
  // reported by the result alone.
  openmpt_module* module =
      openmpt_module_create_from_memory2(data, size, openmpt_log_func_silent, nullptr,
                                         openmpt_error_func_ignore, nullptr, nullptr, nullptr, nullptr);
  if (!module) return nullptr;
  const bool smooth = (flags & MUSIC_SMOOTH) != 0;
  openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH,
                                  smooth ? SMOOTH_INTERPOLATION_TAPS : NEAREST_INTERPOLATION_TAPS);
  openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH,
                                  smooth ? DEFAULT_VOLUME_RAMPING : NO_VOLUME_RAMPING);
  openmpt_module_set_repeat_count(module, (flags & MUSIC_PLAY_ONCE) ? 0 : -1);
  // Without dither the 16-bit mix is a function of the module alone: a capture comes out the same every
  // time and however it is cut into pieces.
  openmpt_module_ctl_set_integer(module, "dither", NO_DITHER);
  return module;
}
