#pragma once
// Reading a module with libopenmpt and setting it up by the MUSIC_ flags (platform/music/music_player.h):
// the one place that decides how a module sounds, shared by the live output and the offline renderer so
// that a capture hears what the player hears.

#include <cstddef>
#include <cstdint>

struct openmpt_module;

// The module read from `size` bytes at `data` (copied), or none when they hold no module libopenmpt reads.
// The caller frees it with openmpt_module_destroy.
openmpt_module* OpenModule(const void* data, size_t size, uint32_t flags);
